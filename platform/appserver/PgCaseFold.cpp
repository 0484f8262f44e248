// The fold of a PostgreSQL database, read once a connection is made.
#include "platform/appserver/PgCaseFold.h"

#include "platform/rtl/Exception.h"

#include <libpq-fe.h>
#include <memory>

namespace appserver {

namespace {

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};

// A libc collation whose character type is C.UTF-8 under one of its
// spellings, usable on this database's encoding; empty when there is none.
QString codePointCollation(pg_conn* conn)
{
    static const char* const sql =
        "SELECT c.collname FROM pg_catalog.pg_collation c"
        " WHERE c.collprovider = 'c' AND c.collctype IN ('C.utf8', 'C.UTF-8')"
        "   AND c.collencoding IN (-1, pg_catalog.pg_char_to_encoding(pg_catalog.current_setting('server_encoding')))"
        "   AND c.collnamespace = 'pg_catalog'::pg_catalog.regnamespace"
        " ORDER BY c.collname LIMIT 1";
    const std::unique_ptr<PGresult, ResultDeleter> result(PQexec(conn, sql));
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        throw rtl::Exception(QStringLiteral("No se pudo leer cómo compara textos la base de datos: %1")
                                 .arg(QString::fromUtf8(PQresultErrorMessage(result.get())).trimmed()));
    return PQntuples(result.get()) == 0 ? QString() : QString::fromUtf8(PQgetvalue(result.get(), 0, 0));
}

QString quotedIdentifier(QString name)
{
    name.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

PgCaseFold PgCaseFold::of(pg_conn* conn)
{
    PgCaseFold fold;
    const bool utf8 = QByteArray(PQparameterStatus(conn, "server_encoding")) == "UTF8";
    if (utf8 && PQserverVersion(conn) >= 130000) {
        fold.before_ += QLatin1String("NORMALIZE(");
        fold.after_.prepend(QLatin1String(", NFC)"));
    }
    const QString collation = utf8 ? codePointCollation(conn) : QString();
    if (!collation.isEmpty())
        fold.after_.prepend(QLatin1String(" COLLATE pg_catalog.") + quotedIdentifier(collation));
    return fold;
}

} // namespace appserver
