#pragma once
// libpq reads where to connect, how and with what proof from the process's
// environment (PGHOST, PGHOSTADDR, PGPORT, PGSSLMODE, PGREQUIREPEER,
// PGSERVICE and the like) and from service files. A clerk's connection is
// decided on its target alone: those variables are taken out of the process
// before it connects, and a target naming a service is refused.

#include <QByteArray>
#include <QList>

namespace appserver {

// Removes from the environment every variable libpq would read for a
// connection, the password among them.
void clearLibpqEnvironment();

// The names removed, for the tests and the documentation to agree on.
QList<QByteArray> libpqEnvironmentVariables();

} // namespace appserver
