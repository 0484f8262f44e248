// Clearing what libpq would take from the environment.
#include "platform/appserver/LibpqEnvironment.h"

#include <QtGlobal>
#include <libpq-fe.h>

namespace appserver {

QList<QByteArray> libpqEnvironmentVariables()
{
    // Every option's own variable, as libpq lists them; then those it reads
    // outside its option table (the service file and its folder, the
    // session settings it sends when it connects, and the folder of the
    // catalogues its messages are translated from).
    QList<QByteArray> names;
    // Parsing an empty target lists the options without reading the environment.
    PQconninfoOption* defaults = PQconninfoParse("", nullptr);
    for (PQconninfoOption* option = defaults; option && option->keyword; ++option)
        if (option->envvar && *option->envvar)
            names << option->envvar;
    PQconninfoFree(defaults);
    for (const char* other : {"PGSERVICEFILE", "PGSYSCONFDIR", "PGREQUIRESSL", "PGDATESTYLE", "PGTZ", "PGGEQO", "PGLOCALEDIR"})
        if (!names.contains(other))
            names << other;
    return names;
}

void clearLibpqEnvironment()
{
    for (const QByteArray& name : libpqEnvironmentVariables())
        qunsetenv(name.constData());
}

} // namespace appserver
