#pragma once
// Opening a libpq connection step by step, so that the server's end of each
// TCP connection can be looked at after it is made and before libpq reads
// the server's first answer, which is when a password or a proof made from
// it would go. A loopback server's end must belong to a system account
// (user id below 1000) or to the clerk, as when the address was checked:
// one that took the address meanwhile is left before it gets anything.

#include "platform/appserver/PgConnectOptions.h"

#include <QList>
#include <QString>

struct pg_conn;

namespace appserver {

struct CheckedConnection {
    pg_conn* conn = nullptr;   // the caller's to PQfinish, whatever its status
    QString refusal;           // when not empty, the connection was left: the clerk's message
    bool timedOut = false;     // a host did not answer in time
};

// options as PQconnectdbParams takes them, without expanding dbname, then
// the password, which is read in place and not copied here; checkPeers to
// look at loopback servers' ends. Waits up to timeoutSeconds for each host.
CheckedConnection connectChecked(const QList<ConnectOption>& options, const char* password, bool checkPeers,
                                 int timeoutSeconds);

} // namespace appserver
