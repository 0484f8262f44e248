#pragma once
// The demo databases the benchmarks read: SQLite files kept beside the
// binary between runs (made once, they take a while), and databases on a
// throw-away PostgreSQL cluster made for each run.

#include <QString>

namespace benchdb {

inline const QString kUser = QStringLiteral("bench");
inline const QString kPassword = QStringLiteral("clave-bench");

// Where a clerk connects for a database of `movements` demo movements.
QString sqliteTarget(qint64 movements);
QString pgTarget(qint64 movements);

} // namespace benchdb
