#pragma once
// Salted password hashes (libsodium's crypto_pwhash_str) for the users
// table of the embedded database. Only hashes are ever stored.

#include <QByteArray>
#include <QString>

namespace appserver {

QByteArray hashPassword(const QString& password);
bool verifyPassword(const QByteArray& hash, const QString& password);

} // namespace appserver
