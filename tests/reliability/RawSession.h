#pragma once
// A libpq connection of its own, as a clerk or administrator with psql would
// have: no password file, the statements as typed.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <libpq-fe.h>

namespace reliability {

class RawSession {
public:
    RawSession(const QString& uri, const QString& user, const QString& password)
    {
        const QByteArray target = uri.toUtf8(), name = user.toUtf8(), secret = password.toUtf8();
        const char* keys[] = {"dbname", "user", "password", "passfile", nullptr};
        const char* values[] = {target.constData(), name.constData(), secret.constData(), "/dev/null", nullptr};
        conn_ = PQconnectdbParams(keys, values, 1);
    }
    ~RawSession() { PQfinish(conn_); }
    RawSession(const RawSession&) = delete;
    RawSession& operator=(const RawSession&) = delete;

    bool connected() const { return PQstatus(conn_) == CONNECTION_OK; }
    QString error() const { return QString::fromUtf8(PQerrorMessage(conn_)); }

    // The SQLSTATE of the statement's error, "lost" when the server ended
    // the session, empty when it ran.
    QByteArray run(const QString& sql)
    {
        PGresult* result = PQexec(conn_, sql.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(result);
        QByteArray state;
        message_.clear();
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const char* code = PQresultErrorField(result, PG_DIAG_SQLSTATE);
            state = code ? QByteArray(code) : QByteArray("lost");
            message_ = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
        }
        PQclear(result);
        return state;
    }

    // The primary message of the last run's error, empty when it ran.
    const QString& message() const { return message_; }

    // Whether the server has ended the session: the next statement finds
    // it gone, or told that it was terminated.
    bool ended()
    {
        const QByteArray state = run(QStringLiteral("SELECT 1"));
        return state == "lost" || state.startsWith("57P");
    }

    // The first column of every row, or nothing when the statement failed.
    QStringList column(const QString& sql)
    {
        PGresult* result = PQexec(conn_, sql.toUtf8().constData());
        QStringList values;
        if (PQresultStatus(result) == PGRES_TUPLES_OK)
            for (int row = 0; row < PQntuples(result); ++row)
                values << QString::fromUtf8(PQgetvalue(result, row, 0));
        PQclear(result);
        return values;
    }

private:
    pg_conn* conn_ = nullptr;
    QString message_;
};

} // namespace reliability
