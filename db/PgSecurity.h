#pragma once
// What PostgreSQL adds to the shared schema: identity row keys, row-level
// security that limits every company table to the companies the signed-in
// role is granted in GN_USEMP, and the privileges of a clerk's role.

#include <QString>
#include <QStringList>

namespace db {

// Run once, after the schema, as the tables' owner.
QString pgSecurityScript();

// What an upgrade adds for the history table: its key and row security.
QString pgHistorySecurityScript();

// Privileges of one clerk's role, given as a quoted identifier and as a
// quoted literal: reading the module's tables, deleting and writing every
// column but the key of the tables it keeps, nothing else.
QString pgClerkGrants(const QString& quotedRole, const QString& roleLiteral);

// Takes back everything a clerk's role was given on the module's tables,
// column privileges included.
QString pgClerkRevokes(const QString& quotedRole);

// The company tables and their company column, for the policies and tests.
struct CompanyTable {
    const char* table;
    const char* column;
};
QList<CompanyTable> companyTables();

} // namespace db
