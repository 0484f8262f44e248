#pragma once
// The embedded backend: one SQLite file, two connections per session. Client
// statements run on a read-only connection behind an authorizer; changes run
// on a read-write connection in WAL mode, each apply in BEGIN IMMEDIATE.

#include "platform/appserver/Backend.h"

#include <chrono>
#include <memory>

namespace appserver {

class SqliteConnection;

class SqliteBackend : public Backend {
public:
    // Opens an existing file read-only, checks that its schema is this
    // system's and the user's password against the users table, all before
    // anything may write to it or beside it; raises ELoginRefused or
    // EDatabaseUnavailable. Each apply checks the schema again when another
    // program changed it, and every connection opened later that the file
    // still holds the hash the password was checked against.
    SqliteBackend(const QString& path, const QString& user, const QString& password, int busyTimeoutMs);
    ~SqliteBackend() override;

    QString placeholder(int n) const override;
    QString matchCondition(const QString& column, dataset::FieldType type, int n) const override;
    // The connection's own upper() folds as the program does.
    QString caseFolded(const QString& expression) const override { return dataset::plainCaseFolded(expression); }
    void query(const QString& sql, const QVariantList& values, dataset::RowSink& sink) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    qint64 execute(const QString& sql, const QVariantList& values) override;
    void sendWrite(const QString& sql, const QVariantList& values) override;
    QList<qint64> finishWrites() override;
    QVariant insert(const QString& sql, const QVariantList& values, const QString& keyColumn) override;

private:
    struct Connections;
    void ensureReachable();
    QByteArray storedHash(SqliteConnection& db) const;
    void checkLogin(SqliteConnection& db, const QString& password);
    void confirmSignedIn(SqliteConnection& db) const;
    std::unique_ptr<Connections> open_;
    QString path_;
    QByteArray localPath_;   // encoded once: every operation checks the file
    QString user_;
    QByteArray signedInHash_;   // the user's stored hash the password was checked against
    int busyTimeoutMs_;
    QList<qint64> written_;   // rows changed by each write since the last finishWrites
    quint64 fileId_ = 0;
    std::chrono::steady_clock::time_point checkedAt_;   // the file's last successful check
};

} // namespace appserver
