// Hashing and checking passwords; the clear text is wiped once used.
#include "platform/appserver/PasswordHash.h"

#include "platform/rtl/Exception.h"

#include <sodium.h>

namespace appserver {

namespace {

void ensureSodium()
{
    if (sodium_init() < 0)
        throw rtl::Exception(QStringLiteral("No se pudo iniciar la biblioteca criptográfica"));
}

// The UTF-8 form of a password, wiped when it goes out of scope.
class ClearText {
public:
    explicit ClearText(const QString& text) : bytes_(text.toUtf8()) {}
    ~ClearText() { sodium_memzero(bytes_.data(), size_t(bytes_.size())); }
    const char* data() const { return bytes_.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(bytes_.size()); }

private:
    QByteArray bytes_;
};

} // namespace

QByteArray hashPassword(const QString& password)
{
    ensureSodium();
    const ClearText clear(password);
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, clear.data(), clear.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw rtl::Exception(QStringLiteral("No hay memoria suficiente para cifrar la contraseña"));
    return QByteArray(hash);
}

// The hash text libsodium writes (its algorithm, cost and salt, then the
// digest), here of random bytes: no password matches it, and checking one
// against it costs what checking a stored hash costs.
QByteArray standInHash()
{
    ensureSodium();
    const auto encoded = [](const unsigned char* bytes, size_t size) {
        char text[128];
        sodium_bin2base64(text, sizeof text, bytes, size, sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
        return QByteArray(text);
    };
    unsigned char salt[crypto_pwhash_SALTBYTES];
    unsigned char digest[32];
    randombytes_buf(salt, sizeof salt);
    randombytes_buf(digest, sizeof digest);
    return QByteArray(crypto_pwhash_STRPREFIX) + "v=19$m=" + QByteArray::number(qulonglong(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024))
        + ",t=" + QByteArray::number(qulonglong(crypto_pwhash_OPSLIMIT_INTERACTIVE)) + ",p=1$" + encoded(salt, sizeof salt)
        + "$" + encoded(digest, sizeof digest);
}

bool verifyPassword(const QByteArray& hash, const QString& password)
{
    ensureSodium();
    // A stored hash of another cost than the one hashPassword uses is no
    // password's: an extreme one would hold the login for as long as it asks.
    if (crypto_pwhash_str_needs_rehash(hash.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                       crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return false;
    const ClearText clear(password);
    return crypto_pwhash_str_verify(hash.constData(), clear.data(), clear.size()) == 0;
}

} // namespace appserver
