// Writing to PostgreSQL as its administrator.
#include "db/PgWriter.h"

#include "platform/rtl/Exception.h"

#include <QRegularExpression>
#include <QStringList>
#include <libpq-fe.h>
#include <sodium.h>

namespace db {

namespace {

// COPY's text form of one value.
void appendCopyValue(QByteArray& line, const QVariant& value)
{
    // Tested first, because null is the unescaped mark \N; a string with those same two characters
    // has its backslash doubled below and stays distinct.
    if (value.isNull()) {
        line += "\\N";
        return;
    }
    QByteArray text;
    // Seventeen significant digits are enough for a double to read back as the same value.
    if (value.metaType().id() == QMetaType::Double)
        text = QByteArray::number(value.toDouble(), 'g', 17);
    else if (value.metaType().id() == QMetaType::QByteArray)
        text = "\\\\x" + value.toByteArray().toHex();
    else
        text = value.toString().toUtf8();
    // Bytes already carry their doubled backslash, which COPY reads as the \x that opens bytea's
    // hex form; escaping it again would spoil that.
    if (value.metaType().id() != QMetaType::QByteArray) {
        // Backslashes go first: done after the tab step, this would turn a tab's \t into \\t,
        // which loads as a backslash and a letter.
        text.replace("\\", "\\\\");
        text.replace("\t", "\\t");
        text.replace("\n", "\\n");
        text.replace("\r", "\\r");
    }
    line += text;
}

} // namespace

PgWriter::PgWriter(const QString& target)
{
    const QByteArray dbname = target.toUtf8();
    // libpq lets the last value of a repeated keyword win, so the encoding and options after
    // dbname override the same settings in the target. The final 1 in the connect call is what
    // allows dbname to hold a full URI.
    const char* keys[] = {"dbname", "client_encoding", "options", nullptr};
    const char* values[] = {dbname.constData(), "UTF8", "-c datestyle=ISO,YMD -c client_min_messages=warning", nullptr};
    conn_ = PQconnectdbParams(keys, values, 1);
    if (PQstatus(conn_) != CONNECTION_OK)
        fail();
}

PgWriter::~PgWriter()
{
    PQfinish(conn_);
}

void PgWriter::fail() const
{
    // The message belongs to the connection, not to a result, so callers can clear their result
    // first and still have the text here.
    throw rtl::Exception(QStringLiteral("Error de la base de datos: %1")
                             .arg(QString::fromUtf8(PQerrorMessage(conn_)).trimmed()));
}

// PQexec accepts several statements separated by semicolons, stops at the first that fails and
// returns only the last result. Tuples count as success too, so a script may end in a SELECT.
void PgWriter::script(const QString& sql)
{
    PGresult* result = PQexec(conn_, sql.toUtf8().constData());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    PQclear(result);
    if (!ok)
        fail();
}

void PgWriter::begin() { script(QStringLiteral("BEGIN")); }
void PgWriter::commit() { script(QStringLiteral("COMMIT")); }

// The value comes back in PostgreSQL's text form, so booleans are "t" or "f" and counts are
// digits; ensureLoginRole compares against those strings. A null arrives as an empty string.
QString PgWriter::scalar(const QString& sql)
{
    PGresult* result = PQexec(conn_, sql.toUtf8().constData());
    if (PQresultStatus(result) != PGRES_TUPLES_OK || PQntuples(result) != 1) {
        PQclear(result);
        fail();
    }
    // Copied before PQclear, since PQgetvalue points into the result's own memory.
    const QString value = QString::fromUtf8(PQgetvalue(result, 0, 0));
    PQclear(result);
    return value;
}

QString PgWriter::quotedIdentifier(const QString& name) const
{
    const QByteArray bytes = name.toUtf8();
    // The returned text includes its surrounding double quotes, so it goes into SQL as it is.
    // libpq allocates it, hence PQfreemem.
    char* quoted = PQescapeIdentifier(conn_, bytes.constData(), size_t(bytes.size()));
    if (!quoted)
        fail();
    const QString text = QString::fromUtf8(quoted);
    PQfreemem(quoted);
    return text;
}

QString PgWriter::quotedLiteral(const QByteArray& text) const
{
    char* quoted = PQescapeLiteral(conn_, text.constData(), size_t(text.size()));
    if (!quoted)
        fail();
    const QString literal = QString::fromUtf8(quoted);
    PQfreemem(quoted);
    return literal;
}

namespace {

// Names a clerk's role may not take: PostgreSQL's own and the words that
// stand for a role in its grammar.
void refuseReservedRole(const QString& role)
{
    // One leading character plus up to 62 more makes 63, PostgreSQL's default identifier limit; a
    // longer name would be cut by the server and no longer match the one looked up in pg_roles.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    static const QStringList reserved{"postgres", "public", "none", "all", "current_user", "current_role",
                                      "session_user", "user", "system_user"};
    if (!plain.match(role).hasMatch() || role.startsWith(QLatin1String("pg_"), Qt::CaseInsensitive)
        || reserved.contains(role, Qt::CaseInsensitive))
        throw rtl::Exception(QStringLiteral("El nombre «%1» no puede ser el rol de un usuario de Zelvar: está reservado "
                                            "o no es un nombre simple (letras, números y _)").arg(role));
}

} // namespace

PgWriter::RoleOutcome PgWriter::ensureLoginRole(const QString& role, const QString& password)
{
    refuseReservedRole(role);
    const QString name = quotedLiteral(role.toUtf8());
    const bool exists = scalar(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = ") + name) != QLatin1String("0");
    if (exists) {
        // An existing role keeps its password and attributes; one that may
        // administer the server is no clerk's.
        if (scalar(QStringLiteral("SELECT rolsuper OR rolcreaterole OR rolcreatedb OR rolreplication OR rolbypassrls "
                                  "FROM pg_roles WHERE rolname = ") + name) == QLatin1String("t"))
            throw rtl::Exception(QStringLiteral("El rol %1 tiene privilegios de administración del servidor; "
                                                "no se usa como rol de un usuario de Zelvar").arg(role));
        return RoleOutcome::Existing;
    }
    // Asking first turns a missing right into the Missing outcome instead of a failed CREATE ROLE.
    if (scalar(QStringLiteral("SELECT rolsuper OR rolcreaterole FROM pg_roles WHERE rolname = current_user"))
        != QLatin1String("t"))
        return RoleOutcome::Missing;
    QByteArray clear = password.toUtf8();
    char* verifier = PQencryptPasswordConn(conn_, clear.constData(), role.toUtf8().constData(), "scram-sha-256");
    // Wiped before the null test, so this UTF-8 copy is also erased when hashing fails. The
    // caller's QString is not touched.
    sodium_memzero(clear.data(), size_t(clear.size()));
    if (!verifier)
        fail();
    const QString verifierLiteral = quotedLiteral(QByteArray(verifier));
    PQfreemem(verifier);
    // PostgreSQL recognises a SCRAM verifier in the PASSWORD clause and stores it unchanged
    // instead of hashing it again.
    script(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2").arg(quotedIdentifier(role), verifierLiteral));
    return RoleOutcome::Created;
}

// Leaves the connection in COPY mode, where only row and then endRows may follow; another query in
// between would break the load. Table and column names enter the SQL unquoted.
void PgWriter::startRows(const QString& table, const QStringList& columns)
{
    const QByteArray sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(QLatin1Char(','))).toUtf8();
    PGresult* result = PQexec(conn_, sql.constData());
    const bool ok = PQresultStatus(result) == PGRES_COPY_IN;
    PQclear(result);
    if (!ok)
        fail();
}

void PgWriter::row(const QVariantList& values)
{
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            pending_ += '\t';
        appendCopyValue(pending_, values.at(i));
    }
    pending_ += '\n';
    // Rows collect until the buffer passes 65536 bytes: with 100-byte rows, the 656th brings it to
    // 65600 and sends it.
    if (pending_.size() > (1 << 16)) {
        if (PQputCopyData(conn_, pending_.constData(), int(pending_.size())) != 1)
            fail();
        pending_.clear();
    }
}

void PgWriter::endRows()
{
    // Sends what never reached the threshold, then ends the stream; the null argument means
    // success, where a message would make the server abandon the COPY.
    if ((!pending_.isEmpty() && PQputCopyData(conn_, pending_.constData(), int(pending_.size())) != 1)
        || PQputCopyEnd(conn_, nullptr) != 1)
        fail();
    pending_.clear();
    // The server's verdict on the rows arrives here, so a malformed value or broken constraint may
    // surface only now, not in row.
    PGresult* result = PQgetResult(conn_);
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    // libpq accepts no new command until PQgetResult has returned null, so the rest is drained
    // before the outcome is acted on.
    while (PGresult* rest = PQgetResult(conn_))
        PQclear(rest);
    if (!ok)
        fail();
}

} // namespace db
