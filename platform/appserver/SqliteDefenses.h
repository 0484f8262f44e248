#pragma once
// The settings every connection to a SQLite file is opened with, for a file
// that may come from someone else: what SQLite advises for untrusted
// database files, as far as it leaves the program's own work intact.

struct sqlite3;
class QString;

namespace appserver {

// The longest text or blob a connection reads or writes: the longest value a
// dataset holds (16 MiB).
inline constexpr int kLongestSqliteValue = 1 << 24;

// Applies the settings to a connection before its first statement; false
// when SQLite refused one of them, in which case the connection must not
// be used.
//  1. Defensive mode: no statement may corrupt the file on purpose (no
//     writable schema, no journal switched off, no schema version set).
//  2. The file's schema is not trusted: its views, triggers, defaults and
//     indexes call no function with side effects and use no virtual table.
//  3. No extension is loaded and no other file attached.
//  4. A connection that writes checks every cell against its page as it is
//     read, so that a damaged page is not written on; readers leave it, as
//     it costs every read a fifth more and a read spreads no damage.
//  5. No value longer than kLongestSqliteValue.
enum class Use { Reads, Writes };
bool defendConnection(sqlite3* db, Use use);

// Whether SQLite may map the file into memory: only a file of this
// process's user that nobody else may write, since a mapped page changed by
// another process under a read bypasses the checks SQLite made on it.
bool mayMapFile(const QString& path);

} // namespace appserver
