#pragma once
// Whether the pages of a SQLite file are sound enough to write to. A file
// from someone else may list pages of one table as free or give one page to
// two tables; SQLite would then put a save's rows over another table's. The
// check is SQLite's quick_check, which reads the whole file: it runs before
// the first write of a connection, not at every sign-in.

class QString;
struct sqlite3;

namespace appserver {

// Raises EDatabaseUnavailable naming the first fault SQLite finds.
void checkPagesSound(sqlite3* db, const QString& path);

} // namespace appserver
