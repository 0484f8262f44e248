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

bool verifyPassword(const QByteArray& hash, const QString& password)
{
    ensureSodium();
    const ClearText clear(password);
    return crypto_pwhash_str_verify(hash.constData(), clear.data(), clear.size()) == 0;
}

} // namespace appserver
