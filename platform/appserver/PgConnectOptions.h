#pragma once
// What a clerk's PostgreSQL connection adds to the target it was given:
// the session settings the statements rely on (dates, quoting, timeouts),
// no password file, and the proof a server owes before it gets a password.
//
// A server on this machine's Unix socket, or listening on loopback under a
// system account or the clerk's own, is the administrator's. Any other must
// prove itself: TLS with its certificate verified (sslmode=verify-full in
// the target) or SCRAM with channel binding, which libpq then demands before
// it answers any password request. ZELVAR_PG_TRUST_SERVER=1 drops that
// demand, for a network the administrator vouches for.

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

namespace appserver {

using ConnectOption = std::pair<QByteArray, QByteArray>;

// Seconds, from ZELVAR_PG_LOCK_TIMEOUT and ZELVAR_PG_STATEMENT_TIMEOUT.
int lockTimeoutSeconds();
int statementTimeoutSeconds();

struct ServerPlace {
    QString host;   // as libpq reads it: empty or a folder for a Unix socket
    int port = 5432;
};

// True when a password may go to the server at place without proof.
bool isAdministratorsOwn(const ServerPlace& place);

// The options for libpq after the target's own, in order.
QList<ConnectOption> pgConnectOptions(const QString& target);

// The target as shown to a person: any password in it as ***.
QString maskedTarget(const QString& target);

// text with the target's password, if any, replaced by ***.
QString withoutTargetPassword(const QString& text, const QString& target);

} // namespace appserver
