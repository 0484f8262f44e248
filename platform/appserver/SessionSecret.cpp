// Keyed digests of the session's password.
#include "platform/appserver/SessionSecret.h"

#include "platform/rtl/Exception.h"

#include <sodium.h>

namespace appserver {

namespace {

// Keeps a password comparable without its text: each password is hashed under one random key made
// on first use, and two digests are compared. The key lives only in this process, so a digest
// means nothing in another.
const unsigned char* processKey()
{
    static unsigned char key[crypto_generichash_KEYBYTES];
    // A static initializer runs once even with several threads; if it throws, the next call tries
    // again.
    static const bool ready = [] {
        if (sodium_init() < 0)
            throw rtl::Exception(QStringLiteral("No se pudo iniciar la biblioteca criptográfica"));
        randombytes_buf(key, sizeof key);
        return true;
    }();
    (void)ready;
    return key;
}

QByteArray digestOf(const QString& password)
{
    QByteArray clear = password.toUtf8();
    QByteArray digest(crypto_generichash_BYTES, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(digest.data()), size_t(digest.size()),
                       reinterpret_cast<const unsigned char*>(clear.constData()), size_t(clear.size()),
                       processKey(), crypto_generichash_KEYBYTES);
    sodium_memzero(clear.data(), size_t(clear.size()));
    return digest;
}

} // namespace

SessionSecret::SessionSecret(const QString& password) : digest_(digestOf(password)) {}

bool SessionSecret::matches(const QString& password) const
{
    const QByteArray other = digestOf(password);
    // A default-constructed secret has an empty digest and matches no password.
    return !digest_.isEmpty()
        && sodium_memcmp(digest_.constData(), other.constData(), size_t(other.size())) == 0;
}

} // namespace appserver
