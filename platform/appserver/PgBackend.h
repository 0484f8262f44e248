#pragma once
// The shared backend: one PostgreSQL connection per session, signed in as
// the clerk's own role, so that the database's grants and row-level
// security apply to every statement. Client statements run prepared inside
// BEGIN READ ONLY ... ROLLBACK, streamed row by row; a lost connection is
// re-established on the next operation.

#include "platform/appserver/Backend.h"
#include "platform/appserver/PgCaseFold.h"

#include <QHash>
#include <memory>

struct pg_conn;
struct pg_result;

namespace appserver {

class PgTextValues;

class PgBackend : public Backend {
public:
    // Raises ELoginRefused or EDatabaseUnavailable. The password goes to
    // libpq, which keeps it for reconnecting, and is not kept here; see
    // PgConnectPlan.h for when a server gets no password and
    // PgConnectOptions.h for what the connection pins.
    PgBackend(const QString& target, const QString& user, const QString& password);
    ~PgBackend() override;

    QString placeholder(int n) const override;
    QString matchCondition(const QString& column, dataset::FieldType type, int n) const override;
    QString caseFolded(const QString& expression) const override { return fold_.folded(expression); }
    void query(const QString& sql, const QVariantList& values, dataset::RowSink& sink) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    qint64 execute(const QString& sql, const QVariantList& values) override;
    void sendWrite(const QString& sql, const QVariantList& values) override;
    QList<qint64> finishWrites() override;
    QVariant insert(const QString& sql, const QVariantList& values, const QString& keyColumn) override;

private:
    void ensureConnected();
    void command(const char* sql);
    bool isPrepared(const QString& sql) const;
    QByteArray prepared(const QString& sql);
    pg_result* runPrepared(const QString& sql, const QVariantList& values);
    QList<qint64> endPipeline();
    void dropPipeline();
    [[noreturn]] void fail(pg_result* result);

    QString target_;                     // for masking its password in messages
    pg_conn* conn_ = nullptr;
    QHash<QString, QByteArray> cache_;   // statement text to prepared name
    QString lastSql_;                    // the text prepared() answered last, and its name
    QByteArray lastName_;
    int nextName_ = 0;
    // The writes of an apply go in one pipeline: how many were sent into it,
    // the answers of those read before, the buffer their values are written in.
    bool pipelined_ = false;
    qsizetype sent_ = 0;
    QList<qint64> answered_;
    std::unique_ptr<PgTextValues> text_;
    PgCaseFold fold_;                    // read at the first connection: reconnecting finds the same database
};

} // namespace appserver
