#pragma once
// The files a verify-full or verify-ca connection trusts: the root
// certificate (the target's sslrootcert, or libpq's ~/.postgresql/root.crt)
// and the revocation lists (sslcrl and sslcrldir, or libpq's
// ~/.postgresql/root.crl), from which OpenSSL takes certificates of
// authority as well. They prove the server only when nobody but a system
// account or the clerk can change them or put one in their place: each
// file, and every folder on the way to it (a folder others may write in
// only when it is sticky and the next step is such a user's; a folder of
// revocation lists not at all, as any name in it is read). The connection
// is then given the paths with their links resolved, so that libpq reads
// the very files that were looked at.

#include "platform/appserver/PgConnectOptions.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace appserver {

struct PgTrustFiles {
    // sslrootcert, and sslcrl or sslcrldir, as libpq is to read them; empty when refused.
    QList<ConnectOption> pinned;
    QString refusal;   // why they prove nothing, in the clerk's words
    // The root is in the system's store of public authorities, which vouch
    // for anyone's own name: with verify-ca, which checks no name, it
    // proves nothing.
    bool publicStore = false;
};

// The target's sslrootcert, sslcrl and sslcrldir, each empty when not given.
PgTrustFiles trustFilesOf(const QByteArray& rootCertificate, const QByteArray& revocationList,
                          const QByteArray& revocationFolder);

} // namespace appserver
