#pragma once
// Creating the tables in a PostgreSQL database and loading rows with COPY.
// The connection is the administrator's (from the target URI and libpq's
// usual environment), not a clerk's.

#include "db/DatabaseWriter.h"

struct pg_conn;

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

    // A single-row, single-column answer of the administrator's own query.
    QString scalar(const QString& sql);

    // Makes `role` a new login role with the password when this connection
    // may create roles. An existing role is never changed: not its password,
    // not its attributes. Refuses reserved names and roles that may
    // administer the server. Only a SCRAM verifier made here reaches the
    // server, never the clear password.
    enum class RoleOutcome { Created, Existing, Missing };
    RoleOutcome ensureLoginRole(const QString& role, const QString& password);

    QString quotedIdentifier(const QString& name) const;
    QString quotedLiteral(const QByteArray& text) const;

private:
    [[noreturn]] void fail() const;
    pg_conn* conn_ = nullptr;
    QByteArray pending_;
};

} // namespace db
