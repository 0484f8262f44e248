#pragma once
// The functions every SQLite connection gets when it opens. SQLite's own
// upper() changes only the ASCII letters, so "ñ" never met "Ñ" while the
// program folded the other side of the comparison: the connection's upper()
// folds as the program does, every letter alike. Registered on the
// connection only; nothing is written into the database.

struct sqlite3;

namespace appserver {

// Raises rtl::Exception when SQLite refuses the registration.
void registerSqliteFunctions(sqlite3* db);

} // namespace appserver
