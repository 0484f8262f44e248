#pragma once
// The demo databases the benchmarks read, every movement in one company
// (kCompany): SQLite files kept beside the binary between runs (made once,
// they take a while), and databases on a throw-away PostgreSQL cluster made
// for each run.

#include <QString>

namespace benchdb {

inline const QString kUser = QStringLiteral("bench");
inline const QString kPassword = QStringLiteral("clave-bench");
inline constexpr int kCompany = 3;

// Where a clerk connects for a database of `movements` demo movements. A
// file kept from an earlier version is upgraded first.
QString sqliteTarget(qint64 movements);
QString pgTarget(qint64 movements);

// The same databases with the history's triggers off, for measuring what
// the history costs: a copy of the SQLite file without them (which only
// SQLite's own API opens), a PostgreSQL database with its history trigger
// disabled (the server's rules and stamps still run).
QString sqliteTargetWithoutHistory(qint64 movements);
QString pgTargetWithoutHistory(qint64 movements);

// Vacuums the movements of the PostgreSQL database of `movements`, as
// autovacuum does between a clerk's applies.
void vacuumPgMovements(qint64 movements);
void vacuumPgMovementsWithoutHistory(qint64 movements);

// The statement the screen sends for the company's movements.
QString companyMovements();

} // namespace benchdb
