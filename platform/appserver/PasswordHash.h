#pragma once
// Salted password hashes (libsodium's crypto_pwhash_str) for the users
// table of the embedded database. Only hashes are ever stored.

#include <QByteArray>
#include <QString>

namespace appserver {

QByteArray hashPassword(const QString& password);
// False for a hash of another algorithm or cost than hashPassword's, before
// any hashing.
bool verifyPassword(const QByteArray& hash, const QString& password);

// A hash no password matches, made without hashing, for checking a password
// of an unknown user at the cost of a known one's.
QByteArray standInHash();

} // namespace appserver
