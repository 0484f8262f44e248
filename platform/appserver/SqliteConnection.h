#pragma once
// One SQLite connection with its statement cache: a statement is prepared
// the first time its text is seen and reset for reuse afterwards. The
// connection owns every statement and finalizes them before it closes.

#include "platform/appserver/SqliteSchema.h"
#include "platform/dataset/ServerInterface.h"

#include <QHash>
#include <QString>
#include <QVariantList>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace appserver {

class SqliteConnection {
public:
    // ReadOnly runs client statements behind the guard; Inspect reads for
    // the server itself (the schema, the login), writes nothing either and
    // adds nothing beside the file. Every connection checks the file's
    // schema as it opens and raises EDatabaseUnavailable for a file whose
    // schema is not this system's; a ReadWrite one also for a file whose
    // pages are not sound. `acceptance` lets the upgrade open a file made
    // before the history.
    enum class Mode { ReadOnly, Inspect, ReadWrite };
    SqliteConnection(const QString& path, Mode mode, int busyTimeoutMs,
                     SqliteSchema::Acceptance acceptance = SqliteSchema::Acceptance::Current);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite3* handle() const { return db_; }

    // Opened as a file nobody can change: a WAL database in a folder this
    // process may not write, where SQLite cannot make its WAL index.
    bool immutable() const { return immutable_; }

    // The cached statement for sql, bound to values and ready to step.
    // `guarded` applies the read-only checks for client statements.
    sqlite3_stmt* statement(const QString& sql, const QVariantList& values, bool guarded = false);

    // A statement of the server's own, prepared afresh, never cached where
    // a client's text could reach it: on a ReadOnly connection it may read
    // what the guard keeps from clients, the password hashes.
    using OwnedStatement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;
    OwnedStatement serverStatement(const char* sql);

    // The columns of a cached statement as a client sees them. They are
    // described once per compilation (SQLite compiles a statement again when
    // the schema changes), except that a column without a declared type
    // takes the type of the first row's value, so a statement with one is
    // described at every query.
    const QList<dataset::ColumnDesc>& columnsOf(sqlite3_stmt* stmt, bool hasRow);

    // Steps a statement to its end; answers the rows it changed.
    qint64 run(sqlite3_stmt* stmt);

    // Raises the message for the connection's last error code.
    [[noreturn]] void fail(int code) const;

    // Checks the schema again when another connection changed it since the
    // last check; inside a write transaction nothing can change it between
    // the check and the writes.
    void recheckSchema();

private:
    sqlite3_stmt* cached(const QString& sql, bool guarded);
    sqlite3_stmt* prepare(const QString& sql, bool guarded);
    void open(Mode mode, bool asImmutable);
    void checkFile(Mode mode);
    QString path_;
    sqlite3* db_ = nullptr;
    bool immutable_ = false;
    int checkedVersion_ = -1;   // the schema version last checked
    SqliteSchema::Acceptance acceptance_;
    bool preparingServerStatement_ = false;   // the guard lets a server statement read everything
    QHash<QString, sqlite3_stmt*> cache_;
    struct Described {
        QList<dataset::ColumnDesc> columns;
        int compilation = -1;     // SQLite's count of the statement's recompilations
        bool byValue = false;     // some column is typed by its value
    };
    QHash<sqlite3_stmt*, Described> described_;   // of statements in cache_
    // The texts bound to each cached statement, encoded one after another;
    // SQLite reads them in place until the statement is bound again.
    QHash<sqlite3_stmt*, QByteArray> boundTexts_;
    QString lastSql_;                 // shares its text with the caller's
    sqlite3_stmt* last_ = nullptr;
};

// Raises the server's message for SQLite's error `code` on db.
[[noreturn]] void raiseSqliteError(sqlite3* db, int code);

// Resets a cached statement when the scope ends, on every path.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementUse();
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_;
};

} // namespace appserver
