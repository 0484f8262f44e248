// Writing to PostgreSQL as its administrator.
#include "db/PgWriter.h"

#include "platform/appserver/PgConnectOptions.h"
#include "platform/rtl/Exception.h"

#include <QStringList>
#include <libpq-fe.h>
#include <sodium.h>
#include <vector>

namespace db {

namespace {

// COPY's text form of one value.
void appendCopyValue(QByteArray& line, const QVariant& value)
{
    // A null is the bare \N and returns before any escaping; a string that really reads \N is sent
    // as \\N below, so the two stay apart.
    if (value.isNull()) {
        line += "\\N";
        return;
    }
    QByteArray text;
    // Seventeen significant digits bring every finite double back unchanged: 0.1 goes out as
    // 0.10000000000000001. Bytes become hex after a doubled backslash, which COPY reduces to the
    // single one of bytea's \x form: the bytes 01 FF are sent as \\x01ff.
    if (value.metaType().id() == QMetaType::Double)
        text = QByteArray::number(value.toDouble(), 'g', 17);
    else if (value.metaType().id() == QMetaType::QByteArray)
        text = "\\\\x" + value.toByteArray().toHex();
    else
        text = value.toString().toUtf8();
    // Backslashes are doubled first, or those added for tab and line breaks would be doubled too.
    // A raw tab or newline would end the column or the row. Byte values skip this because their
    // backslash is already escaped.
    if (value.metaType().id() != QMetaType::QByteArray) {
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
    const char* keys[] = {"dbname", "client_encoding", "options", nullptr};
    // A lock a clerk's session keeps (an open transaction left idle) ends
    // the administrator's wait with a message instead of holding it.
    const QByteArray settings = QStringLiteral("-c datestyle=ISO,YMD -c client_min_messages=warning -c lock_timeout=%1s")
                                    .arg(appserver::lockTimeoutSeconds())
                                    .toLatin1();
    const char* values[] = {dbname.constData(), "UTF8", settings.constData(), nullptr};
    // The final 1 lets libpq expand a URI given as dbname. Later keys win over what the URI says,
    // so its own "options" or "client_encoding" would be replaced by those set here.
    conn_ = PQconnectdbParams(keys, values, 1);
    if (PQstatus(conn_) == CONNECTION_OK)
        return;
    // The destructor does not run for a constructor that throws: the connection is closed here.
    try {
        fail(nullptr);
    } catch (...) {
        PQfinish(conn_);
        throw;
    }
}

PgWriter::~PgWriter()
{
    // A transaction still open is rolled back by the server when the connection closes, so a throw
    // between begin() and commit() leaves none of its changes.
    PQfinish(conn_);
}

void PgWriter::fail(PGresult* result) const
{
    // State and message are copied out before PQclear frees the result they point into. Without a
    // result the state stays empty and the connection's message is used.
    const QByteArray state(result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr);
    const QString detail = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn_)).trimmed();
    PQclear(result);
    // 55P03 is PostgreSQL's lock_not_available, raised when the lock_timeout set in the
    // constructor runs out.
    if (state == "55P03")
        throw rtl::Exception(QStringLiteral("Otra sesión tiene bloqueada una tabla que este cambio necesita; se esperó %1 s "
                                            "y no se cambió nada. Intente de nuevo en unos momentos")
                                 .arg(appserver::lockTimeoutSeconds()));
    throw rtl::Exception(QStringLiteral("Error de la base de datos: %1").arg(detail));
}

void PgWriter::script(const QString& sql)
{
    // The text may hold several statements; PQexec stops at the first that fails and returns only
    // the last result. Rows are accepted but dropped, so a SELECT may stand in a script. A text
    // with no statement at all counts as a failure.
    PGresult* result = PQexec(conn_, sql.toUtf8().constData());
    if (PQresultStatus(result) != PGRES_COMMAND_OK && PQresultStatus(result) != PGRES_TUPLES_OK)
        fail(result);
    PQclear(result);
}

void PgWriter::begin() { script(QStringLiteral("BEGIN")); }
void PgWriter::commit() { script(QStringLiteral("COMMIT")); }

QList<QStringList> PgWriter::run(const QString& sql, const QStringList& params)
{
    // Parameters travel apart from the SQL as $1, $2 and so on, so they need no quoting. The
    // pointers in `values` lead into `texts`, which must live until PQexecParams returns. A null
    // QString is sent as an empty string, not as NULL.
    QList<QByteArray> texts;
    std::vector<const char*> values;
    for (const QString& param : params)
        texts << param.toUtf8();
    for (const QByteArray& text : std::as_const(texts))
        values.push_back(text.constData());
    PGresult* result = PQexecParams(conn_, sql.toUtf8().constData(), int(values.size()), nullptr, values.data(),
                                    nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        fail(result);
    QList<QStringList> rows;
    // A command without rows gives an empty list. Cells are the server's text form, a boolean
    // being "t" or "f", and an SQL NULL becomes a null QString.
    for (int row = 0; row < PQntuples(result); ++row) {
        QStringList cells;
        for (int column = 0; column < PQnfields(result); ++column)
            cells << (PQgetisnull(result, row, column) ? QString() : QString::fromUtf8(PQgetvalue(result, row, column)));
        rows << cells;
    }
    PQclear(result);
    return rows;
}

QString PgWriter::quotedIdentifier(const QString& name) const
{
    const QByteArray bytes = name.toUtf8();
    // The result carries its own double quotes, with inner ones doubled: a"b becomes "a""b". It is
    // for names in SQL, where a parameter cannot stand.
    char* quoted = PQescapeIdentifier(conn_, bytes.constData(), size_t(bytes.size()));
    if (!quoted)
        fail(nullptr);
    const QString text = QString::fromUtf8(quoted);
    PQfreemem(quoted);
    return text;
}

QString PgWriter::quotedLiteral(const QByteArray& text) const
{
    // The single quotes are part of the result, so callers add none: d'or becomes 'd''or'. Text
    // with a backslash comes back in the E'' form.
    char* quoted = PQescapeLiteral(conn_, text.constData(), size_t(text.size()));
    if (!quoted)
        fail(nullptr);
    const QString literal = QString::fromUtf8(quoted);
    PQfreemem(quoted);
    return literal;
}

QByteArray PgWriter::scramVerifier(const QString& role, const QString& password) const
{
    QByteArray clear = password.toUtf8();
    char* verifier = PQencryptPasswordConn(conn_, clear.constData(), role.toUtf8().constData(), "scram-sha-256");
    // The UTF-8 copy is wiped before the check below, so it is cleared on failure too. The
    // caller's QString is not touched.
    sodium_memzero(clear.data(), size_t(clear.size()));
    if (!verifier)
        fail(nullptr);
    const QByteArray text(verifier);
    PQfreemem(verifier);
    return text;
}

void PgWriter::startRows(const QString& table, const QStringList& columns)
{
    // Table and column names go in unquoted, so they must be valid SQL as given. From here until
    // endRows() the connection is in COPY mode, and another statement would break the copy off.
    const QByteArray sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(QLatin1Char(','))).toUtf8();
    PGresult* result = PQexec(conn_, sql.constData());
    if (PQresultStatus(result) != PGRES_COPY_IN)
        fail(result);
    PQclear(result);
}

void PgWriter::row(const QVariantList& values)
{
    // Values must come in the order of the columns given to startRows(). Rows gather in `pending_`
    // and are sent once it passes 65536 bytes, not one by one. A value the server refuses is
    // normally reported by endRows(), not here.
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            pending_ += '\t';
        appendCopyValue(pending_, values.at(i));
    }
    pending_ += '\n';
    if (pending_.size() > (1 << 16)) {
        if (PQputCopyData(conn_, pending_.constData(), int(pending_.size())) != 1)
            fail(nullptr);
        pending_.clear();
    }
}

void PgWriter::endRows()
{
    // The last part of the buffer has to go out before the end mark, or the final rows would be
    // lost.
    if ((!pending_.isEmpty() && PQputCopyData(conn_, pending_.constData(), int(pending_.size())) != 1)
        || PQputCopyEnd(conn_, nullptr) != 1)
        fail(nullptr);
    pending_.clear();
    // The first result tells whether the COPY succeeded. The rest are read until null, since libpq
    // takes no new command as finished before that; only then may fail() throw.
    PGresult* result = PQgetResult(conn_);
    while (PGresult* rest = PQgetResult(conn_))
        PQclear(rest);
    if (PQresultStatus(result) != PGRES_COMMAND_OK)
        fail(result);
    PQclear(result);
}

} // namespace db
