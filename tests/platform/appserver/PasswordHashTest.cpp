// Password hashes and the stand-in hash an unknown user is checked against.
#include "platform/appserver/PasswordHash.h"

#include <gtest/gtest.h>
#include <sodium.h>

namespace {

using appserver::hashPassword;
using appserver::standInHash;
using appserver::verifyPassword;

TEST(PasswordHashTest, AStoredHashAcceptsItsPasswordOnly)
{
    const QByteArray hash = hashPassword(QStringLiteral("clave ñandú"));
    EXPECT_TRUE(verifyPassword(hash, QStringLiteral("clave ñandú")));
    EXPECT_FALSE(verifyPassword(hash, QStringLiteral("clave nandu")));
    EXPECT_FALSE(verifyPassword(hash, QString()));
}

// The stand-in is a well-formed hash with the stored hashes' cost, so that
// checking against it takes a real check's time, and it matches nothing.
TEST(PasswordHashTest, TheStandInHasTheCostOfAStoredHashAndMatchesNoPassword)
{
    const QByteArray standIn = standInHash();
    const QByteArray stored = hashPassword(QStringLiteral("x"));
    ASSERT_EQ(crypto_pwhash_str_needs_rehash(stored.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                             crypto_pwhash_MEMLIMIT_INTERACTIVE), 0);
    EXPECT_EQ(crypto_pwhash_str_needs_rehash(standIn.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                             crypto_pwhash_MEMLIMIT_INTERACTIVE), 0);
    EXPECT_EQ(standIn.size(), stored.size());
    for (const QString& password : {QString(), QStringLiteral("x"), QStringLiteral("usuario inexistente")})
        EXPECT_FALSE(verifyPassword(standIn, password)) << password.toStdString();
    EXPECT_NE(standInHash(), standIn);
}

} // namespace
