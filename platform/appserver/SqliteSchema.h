#pragma once
// Whether a SQLite file holds the schema this system makes and nothing
// more. The expected schema is the schema text built in a database in
// memory; every object of the file (table, column, index, view, trigger)
// is compared with it before anything else is read or written:
//  1. Each object of the file is one of the schema text's, with the same
//     type, table and definition, or one SQLite makes itself (the planner's
//     statistics, the AUTOINCREMENT counters) exactly as SQLite makes it.
//  2. The columns of each table, hidden and generated ones included, are
//     the schema text's, in its order, with its types, defaults, NOT NULL
//     and keys.
//  Definitions, types and defaults are compared without their layout
//  (blanks and comments), as another tool may write them out again.
//  3. Each object of the schema text is in the file, except the objects
//     later versions added, which a file of an earlier version lacks.
//  4. Each table and index starts at a page of its own in the file: two
//     sharing one would write one's rows into the other.
//  5. A file made before the history lacks all of it, and is refused with
//     the command that upgrades it, except when opened for that upgrade.

#include <QList>
#include <QString>
#include <optional>

struct sqlite3;

namespace appserver {

class SqliteSchema {
public:
    // The schema `text` makes, built in a database in memory.
    explicit SqliteSchema(const QString& text);

    // This system's schema: the schema text the program carries.
    static const SqliteSchema& ours();

    // Raises EDatabaseUnavailable naming the first object of the file at
    // `path` that differs, or the message for a file of another program
    // when this system's main tables are not there.
    enum class Acceptance { Current, BeforeHistory };
    void check(sqlite3* db, const QString& path, Acceptance acceptance = Acceptance::Current) const;

    // Whether the file checked holds the history, once check() accepted it.
    static bool holdsHistory(sqlite3* db);

    // One row of pragma_table_xinfo.
    struct Column {
        QString name;
        QString type;
        std::optional<QString> defaultValue;
        int notNull = 0;
        int keyPosition = 0;
        int hidden = 0;   // 1 hidden, 2 or 3 generated
        bool operator==(const Column&) const = default;
    };
    // One row of sqlite_schema, with its columns for a table.
    struct Object {
        QString type;
        QString name;
        QString table;
        std::optional<QString> sql;   // none for SQLite's own indexes of a table
        QList<Column> columns;
        qint64 rootPage = 0;   // the first page of its rows, 0 for a view or trigger
    };

private:
    QList<Object> ours_;        // the text's, tables with their columns
    QList<Object> sqliteOwn_;   // what SQLite may add: statistics, counters
};

// What the host says of a database made before the history.
QString upgradeNeeded(const QString& target);

// SQLite's count of the file's schema changes, -1 when it cannot be read.
int sqliteSchemaVersion(sqlite3* db);

} // namespace appserver
