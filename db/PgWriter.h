#pragma once
// Creating the tables in a PostgreSQL database and loading rows with COPY.
// The connection is the administrator's (from the target URI and libpq's
// usual environment), not a clerk's.

#include "db/DatabaseWriter.h"

struct pg_conn;
struct pg_result;

namespace db {

class PgWriter : public DatabaseWriter {
public:
    explicit PgWriter(const QString& target);
    ~PgWriter() override;

    bool isPostgres() const override { return true; }
    void script(const QString& sql) override;
    void begin() override;
    void commit() override;
    void startRows(const QString& table, const QStringList& columns) override;
    void row(const QVariantList& values) override;
    void endRows() override;

    QList<QStringList> run(const QString& sql, const QStringList& params = {}) override;

    // The SCRAM verifier of a password, made here: only it reaches the
    // server, never the clear password.
    QByteArray scramVerifier(const QString& role, const QString& password) const;

    QString quotedIdentifier(const QString& name) const;
    QString quotedLiteral(const QByteArray& text) const;

private:
    // Throws the error of the result (freed here), or the connection's when null.
    [[noreturn]] void fail(pg_result* result) const;
    pg_conn* conn_ = nullptr;
    QByteArray pending_;
};

} // namespace db
