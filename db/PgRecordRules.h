#pragma once
// The record rules PostgreSQL keeps itself, whatever a clerk's session
// sends: triggers owned by the administrator (SECURITY DEFINER, with their
// search path and output settings pinned) that refuse to change or delete an
// imputed movement, stamp every movement written with the signed-in clerk,
// the server's time and the operation, write each change into NM_HMOVS in
// the same statement, and sign every note with its writer.

#include <QString>

namespace db {

// Run as the tables' owner, after the history table and its security.
QString pgRecordRulesScript();

// Row security and reading rights of the history, for every clerk who has
// a role: what an upgrade adds to the rights grants already gave.
QString pgHistoryReadersScript();

} // namespace db
