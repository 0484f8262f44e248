#pragma once
// Creating and loading a SQLite database file (WAL mode), or writing an
// existing one of this system. A new file is made by rtl::NewPrivateFile (an
// own folder, no link followed, the owner's only or a shared group's), and
// SQLite is then held to have opened it.

#include "db/DatabaseWriter.h"
#include "platform/rtl/PrivateFiles.h"

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class SqliteWriter : public DatabaseWriter {
public:
    // `create`: a new file with the sharing's permissions, refusing anything
    // at the name; else an existing one, refused unless its schema is this
    // system's. Every connection has the server's defensive settings.
    // `upgrading` also accepts a file made before the history.
    SqliteWriter(const QString& path, bool create, const rtl::FileSharing& sharing = rtl::FileSharing::ownerOnly(),
                 bool upgrading = false);
    ~SqliteWriter() override;

    bool isPostgres() const override { return false; }
    void script(const QString& sql) override;
    void begin() override;
    void commit() override;
    void startRows(const QString& table, const QStringList& columns) override;
    void row(const QVariantList& values) override;
    void endRows() override;
    QList<QStringList> run(const QString& sql, const QStringList& params = {}) override;

    // Whether the file holds the history (always, once created).
    bool holdsHistory() const;

private:
    void open(const QString& path, bool create, const rtl::FileSharing& sharing, bool upgrading);
    [[noreturn]] void fail() const;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
};

} // namespace db
