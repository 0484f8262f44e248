#pragma once
// The history of the movements: NM_HMOVS keeps one row per field of every
// insert, update and delete of a movement, written by triggers in the same
// transaction as the change. Values are kept as their stored text (numbers
// with every digit they hold), so that a NULL, an empty text and a zero stay
// apart. One change of one row shares a change number (NRO_CAMB); HIS_OPER
// is "A" for an insert, "M" for an update and "B" for a delete.
//
// The table is the same on both backends. On SQLite the triggers are this
// system's own, part of the file's schema; the clerk and time of an insert
// or update are the movement's stamp (the file is the boundary), and a
// delete names no clerk.
// PostgreSQL's triggers, which stamp and name the signed-in role, are made by
// zelvar-db.

#include <QList>
#include <QString>
#include <QStringList>

namespace appserver {

// The history table and its indexes.
QString historyTableText();

// The SQLite triggers that write the history.
QString sqliteHistoryTriggers();

// Everything a SQLite file of this system holds: the tables of both
// backends, the history and its triggers.
QString sqliteSchemaText();

// The objects an earlier file lacks until zelvar-db --upgrade adds them.
QStringList historyObjectNames();

// A movement's column as the history names and renders it.
struct HistoryField {
    const char* name;
    bool isDouble;   // kept with every digit, not SQLite's 15
};
const QList<HistoryField>& historyFields();

// The text a SQLite history row holds for `valueSql`, a value of `field`.
QString sqliteHistoryValue(const HistoryField& field, const QString& valueSql);

// Whether the database holds the rules and the history: the host refuses
// one that does not, naming zelvar-db --upgrade.
inline constexpr const char* kPgHistoryPresentSql =
    "SELECT count(*) FROM pg_catalog.pg_trigger WHERE tgrelid = to_regclass('nm_dmovs') "
    "AND tgname IN ('zelvar_reglas', 'zelvar_historial')";
inline constexpr int kPgHistoryTriggers = 2;

} // namespace appserver
