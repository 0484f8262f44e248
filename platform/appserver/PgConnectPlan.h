#pragma once
// Where a clerk's PostgreSQL connection may go, decided before anything is
// sent, on the very parameters libpq will use (the environment is cleared
// first, see LibpqEnvironment.h; a service is refused).
//
// A password, or any proof made from it, goes only to a server that has
// proven itself or that is the administrator's own:
//  1. Proven: over TCP, TLS whose certificate libpq verifies against the
//     host's name (sslmode=verify-full), or against a certificate the
//     target itself names (sslmode=verify-ca with sslrootcert, not the
//     system's public authorities, who vouch for anyone's name); in both,
//     a root certificate and revocation lists nobody but a system account
//     or the clerk can change (PgTrustFiles.h). TLS never runs on a Unix
//     socket, so there it proves nothing.
//  2. The administrator's own, over TCP: a loopback address whose listener,
//     the one the kernel would hand that exact address to, belongs to a
//     system account (user id below 1000) or to the clerk. The connection
//     is then pinned to the checked address (hostaddr), so that libpq
//     connects to what was checked and resolves nothing of its own.
//  3. The administrator's own, over a Unix socket: the socket's owner is a
//     system account or the clerk, and libpq's requirepeer makes the kernel
//     confirm the server process's user on every connection. An abstract
//     socket has no owner to read: only a requirepeer in the target, naming
//     such an account, lets it be used.
//  4. ZELVAR_PG_TRUST_SERVER=1: the target as it is, for a network the
//     administrator vouches for.
// Of a target's hosts (and of each name's addresses) those that pass are
// kept, in libpq's order; when none does, the connection is refused. Where
// loopback addresses were checked, the connection checks again, once each
// TCP connection is made and before any password is asked for, that the
// server's end belongs to such an account (PgCheckedConnect.h): a server
// that took the address meanwhile gets nothing either.

#include "platform/appserver/PgConnectOptions.h"

#include <QList>
#include <QString>

namespace appserver {

struct PgConnectPlan {
    // The target's options with host, hostaddr, port, requirepeer and the
    // trust files as checked, in the order libpq takes them.
    QList<ConnectOption> options;
    // When not empty, nothing may be sent: why, in the clerk's words.
    QString refusal;
    // Whether the server's end of a loopback connection must be checked.
    bool checkPeers = false;
};

PgConnectPlan planPgConnection(const QString& target);

// The clerk's message for a server (a target, or one place of it) that has
// not proven itself, and why.
QString notProvenRefusal(const QString& target, const QString& why);

// A system account (user id below 1000) or the clerk: the users whose
// servers on this machine are the administrator's.
bool isAdministratorsOrClerks(long long uid);

// How a place is shown: 127.0.0.1:5432, [::1]:5432.
QString placeOf(const QString& address, const QString& port);

// Why the server at a loopback place gets nothing: another user's (uid),
// or nobody's to be found (-1).
QString foreignServer(const QString& place, long long uid);

} // namespace appserver
