#pragma once
// The certificate of authority a verify-full or verify-ca connection checks
// the server against: the target's sslrootcert, or libpq's own
// ~/.postgresql/root.crt. It proves the server only when nobody but a
// system account or the clerk can change it or put one in its place: the
// file, and every folder on the way to it (a folder others may write in
// only when it is sticky and the next step is such a user's). The
// connection is then given the path with its links resolved, so that libpq
// reads the very file that was looked at.

#include <QByteArray>
#include <QString>

namespace appserver {

struct PgRootCertificate {
    QString path;      // absolute, links resolved; empty when refused
    QString refusal;   // why it proves nothing, in the clerk's words
    // In the system's store of public authorities, which vouch for anyone's
    // own name: with verify-ca, which checks no name, it proves nothing.
    bool publicStore = false;
};

// named: the target's sslrootcert, empty for libpq's default.
PgRootCertificate rootCertificateOf(const QByteArray& named);

} // namespace appserver
