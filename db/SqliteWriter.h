#pragma once
// Creating and loading a new SQLite database file (WAL mode).

#include "db/DatabaseWriter.h"

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class SqliteWriter : public DatabaseWriter {
public:
    // `create`: a new file, refusing one that exists; else an existing one
    // of this system, refused and left as it is when it is another file.
    SqliteWriter(const QString& path, bool create);
    ~SqliteWriter() override;

    bool isPostgres() const override { return false; }
    void script(const QString& sql) override;
    void begin() override;
    void commit() override;
    void startRows(const QString& table, const QStringList& columns) override;
    void row(const QVariantList& values) override;
    void endRows() override;
    QList<QStringList> run(const QString& sql, const QStringList& params = {}) override;

private:
    [[noreturn]] void fail() const;
    void refuseForeignFile(const QString& path);
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
};

} // namespace db
