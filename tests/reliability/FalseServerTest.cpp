// A false server of another user's where the first look at the address
// cannot tell it from the administrator's: on the next host of a list, met
// on a connection that reuses the last one's descriptor and local port, and
// behind trust files (a root certificate, revocation lists) the clerk names
// but another user could change. It gets nothing, and the clerk reads that
// nothing was sent, and to which server when an earlier one had the password.
#include "platform/appserver/PgCheckedConnect.h"
#include "platform/appserver/PgConnectOptions.h"
#include "tests/reliability/CaseCount.h"
#include "tests/reliability/FakeServer.h"
#include "tests/reliability/FalseServerFiles.h"
#include "tests/reliability/PrivateNetwork.h"
#include "tests/platform/appserver/ServerTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <pwd.h>
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

namespace {

QByteArray receivedBy(const reliability::FakeServer::Seen& seen)
{
    QByteArray received;
    for (const QByteArray& part : seen.received)
        received += part;
    return received;
}

// The administrator's server on the first host answers that it is starting
// up, so libpq goes on to the second, another user's. The network gives
// every connection the same local port, and libpq's next socket takes the
// descriptor of the one it closed: only a look at each connection made
// finds the other user.
TEST(FalseServerTest, TheNextHostsConnectionIsCheckedThoughItReusesTheLastOnesPort)
{
    reliability::CaseCount cases;
    if (::geteuid() != 0)
        GTEST_SKIP() << "the false servers run as root and as another user, in a network of their own: run as root";
    const reliability::PrivateNetwork network(40000);
    if (!network.entered())
        GTEST_SKIP() << "no network namespace here: " << network.error().toStdString();
    reliability::FakeServer starting(QStringLiteral("tcp:127.0.0.1:5433"), QStringLiteral("starting"), {}, QStringLiteral("root"));
    reliability::FakeServer other(QStringLiteral("tcp:127.0.0.1:5434"), QStringLiteral("cleartext"));
    ASSERT_TRUE(starting.listening()) << starting.error().toStdString();
    ASSERT_TRUE(other.listening()) << other.error().toStdString();
    const QByteArray secret = "Secreto-Para-Nadie-93";
    QList<appserver::ConnectOption> options{{"host", "127.0.0.1,127.0.0.1"}, {"hostaddr", "127.0.0.1,127.0.0.1"},
                                            {"port", "5433,5434"}, {"dbname", "zelvar"}, {"user", "demo"}};
    options << appserver::pgSessionOptions();
    const appserver::CheckedConnection made = appserver::connectChecked(options, secret.constData(), true, 10);
    PQfinish(made.conn);
    const reliability::FakeServer::Seen first = starting.seen(), second = other.seen();
    EXPECT_TRUE(cases.count(first.connections == 1 && second.connections == 1))
        << first.connections << " y " << second.connections << " conexiones";
    EXPECT_TRUE(cases.count(!second.asked && !receivedBy(second).contains(secret)))
        << "pidió " << second.asked << ", recibió " << receivedBy(second).toHex().toStdString();
    EXPECT_TRUE(cases.count(made.refusal.contains(QStringLiteral("127.0.0.1:5434: lo atiende otro usuario"))))
        << made.refusal.toStdString();
}

// The clerk wants a server that writes: the administrator's standby on the
// first host signs him in, with his password, and libpq goes on to the
// second, another user's. The refusal says which server got nothing, not
// that nothing was sent at all: the standby has the password.
TEST(FalseServerTest, WhenAnEarlierHostHadThePasswordTheRefusalNamesTheServerThatGotNothing)
{
    reliability::CaseCount cases;
    if (::geteuid() != 0)
        GTEST_SKIP() << "the false servers run as root and as another user: run as root";
    reliability::FakeServer standby(QStringLiteral("tcp:127.0.0.1:0"), QStringLiteral("standby"), {}, QStringLiteral("root"));
    reliability::FakeServer other(QStringLiteral("tcp:127.0.0.1:0"), QStringLiteral("cleartext"));
    ASSERT_TRUE(standby.listening()) << standby.error().toStdString();
    ASSERT_TRUE(other.listening()) << other.error().toStdString();
    const QByteArray secret = "Secreto-Para-El-Espejo-95";
    const QByteArray ports = QByteArray::number(standby.port()) + ',' + QByteArray::number(other.port());
    QList<appserver::ConnectOption> options{{"host", "127.0.0.1,127.0.0.1"}, {"hostaddr", "127.0.0.1,127.0.0.1"}, {"port", ports},
                                            {"dbname", "zelvar"}, {"target_session_attrs", "read-write"}, {"user", "demo"}};
    options << appserver::pgSessionOptions();
    const appserver::CheckedConnection made = appserver::connectChecked(options, secret.constData(), true, 10);
    PQfinish(made.conn);
    const reliability::FakeServer::Seen first = standby.seen(), second = other.seen();
    EXPECT_TRUE(cases.count(first.asked && receivedBy(first).contains(secret))) << "el espejo pidió " << first.asked;
    EXPECT_TRUE(cases.count(!second.asked && receivedBy(second).isEmpty())) << "el falso pidió " << second.asked;
    const QString place = QStringLiteral("127.0.0.1:%1").arg(other.port());
    EXPECT_TRUE(cases.count(made.refusal.startsWith(QStringLiteral("No se envió nada al servidor %1,").arg(place))
                            && made.refusal.contains(QStringLiteral("otro usuario"))))
        << made.refusal.toStdString();
}

// A folder of the test's, given to another user or open to everyone.
class TrustFolder {
public:
    TrustFolder(const passwd* owner, mode_t mode)
    {
        ::chmod(dir_.path().toLocal8Bit().constData(), mode);
        if (owner)
            ::chown(dir_.path().toLocal8Bit().constData(), owner->pw_uid, owner->pw_gid);
    }
    // The bytes written in it as name, given to owner (the clerk when null) with mode.
    QString put(const QByteArray& bytes, const QString& name, const passwd* owner, QFile::Permissions mode) const
    {
        QFile file(dir_.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        file.close();
        file.setPermissions(mode);
        if (owner)
            ::chown(file.fileName().toLocal8Bit().constData(), owner->pw_uid, owner->pw_gid);
        return file.fileName();
    }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

// openssl's standard output; empty when it fails.
QByteArray openssl(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    return process.waitForFinished(30000) && process.exitCode() == 0 ? process.readAllStandardOutput() : QByteArray();
}

// A revocation list the certificate's own key signs, revoking nothing: what
// OpenSSL wants beside a certificate of authority once lists are checked.
QByteArray revocationListOf(const reliability::OwnCertificate& authority)
{
    const QTemporaryDir dir;
    QFile(dir.filePath(QStringLiteral("index.txt"))).open(QIODevice::WriteOnly);
    QFile number(dir.filePath(QStringLiteral("crlnumber")));
    number.open(QIODevice::WriteOnly);
    number.write("01\n");
    number.close();
    QFile config(dir.filePath(QStringLiteral("ca.cnf")));
    config.open(QIODevice::WriteOnly);
    config.write(QStringLiteral("[ca]\ndefault_ca = own\n[own]\ndatabase = %1\ncrlnumber = %2\ndefault_md = sha256\ndefault_crl_days = 2\n")
                     .arg(dir.filePath(QStringLiteral("index.txt")), number.fileName()).toUtf8());
    config.close();
    return openssl({"ca", "-config", config.fileName(), "-gencrl", "-keyfile", authority.key(), "-cert", authority.certificate()});
}

// The false server shows a certificate of its own. The clerk names it as
// the root, or his own authority as the root and beside it revocation lists
// that hold the false server's certificate (OpenSSL takes certificates of
// authority from them too), but where another user could change them or put
// them in place: they prove nothing, and the server gets nothing. The
// clerk's own copy in a sticky folder open to all proves the server, and
// the password goes: the false server shows it.
TEST(FalseServerTest, TrustFilesAnotherUserCouldChangeProveNothing)
{
    reliability::CaseCount cases;
    if (::geteuid() != 0)
        GTEST_SKIP() << "the false server and the trust files' folders are another user's: run as root";
    const passwd* other = ::getpwnam("nobody");
    ASSERT_NE(other, nullptr);
    const reliability::OwnCertificate own, clerksAuthority;
    ASSERT_TRUE(own.made() && clerksAuthority.made()) << own.error().toStdString() << clerksAuthority.error().toStdString();
    QFile ownFile(own.certificate()), authorityFile(clerksAuthority.certificate());
    ASSERT_TRUE(ownFile.open(QIODevice::ReadOnly) && authorityFile.open(QIODevice::ReadOnly));
    const QByteArray certificate = ownFile.readAll(), list = revocationListOf(own);
    const QByteArray hash = openssl({"x509", "-noout", "-hash", "-in", own.certificate()}).trimmed();
    ASSERT_FALSE(list.isEmpty() || hash.isEmpty()) << "openssl made no revocation list";
    const QFile::Permissions readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    const QString crt = QStringLiteral("raiz.crt");
    const TrustFolder othersFolder(other, 0755), othersHolding(other, 0755), othersLists(other, 0755), sticky(nullptr, 01777),
        clerksFolder(nullptr, 0700), openToAll(nullptr, 0755);
    const QString othersFile = othersFolder.put(certificate, crt, other, readable);
    const QString linked = clerksFolder.path() + QStringLiteral("/enlace.crt");
    QFile::link(othersFile, linked);
    const QString clerksRoot = clerksFolder.put(authorityFile.readAll(), QStringLiteral("propia.crt"), nullptr, readable);
    othersLists.put(certificate, QString::fromLatin1(hash + ".0"), other, readable);
    othersLists.put(list, QString::fromLatin1(hash + ".r0"), other, readable);
    const struct {
        const char* attack;
        QString trust;   // the target's trust files
        bool proves;
    } trusts[] = {
        {"un archivo de otro usuario", "sslrootcert=" + othersFile, false},
        {"un enlace propio a un archivo de otro usuario", "sslrootcert=" + linked, false},
        {"un archivo propio que todos pueden escribir",
         "sslrootcert=" + openToAll.put(certificate, crt, nullptr, readable | QFile::WriteOther), false},
        {"un archivo propio en una carpeta de otro usuario", "sslrootcert=" + othersHolding.put(certificate, crt, nullptr, readable),
         false},
        {"un archivo que aún no existe en una carpeta compartida", "sslrootcert=" + sticky.path() + QStringLiteral("/aun-no.crt"),
         false},
        {"una lista de revocación de otro usuario con su autoridad",
         "sslrootcert=" + clerksRoot + " sslcrl=" + othersFolder.put(certificate + list, QStringLiteral("lista.crl"), other, readable),
         false},
        {"una carpeta de listas de revocación de otro usuario con su autoridad",
         "sslrootcert=" + clerksRoot + " sslcrldir=" + othersLists.path(), false},
        {"un archivo propio en una carpeta compartida", "sslrootcert=" + sticky.put(certificate, crt, nullptr, readable), true},
    };
    const QString secret = QStringLiteral("Secreto-Para-Nadie-94");
    for (const auto& c : trusts) {
        reliability::FakeServer fake(QStringLiteral("tcp:127.0.0.1:0"), QStringLiteral("cleartext"), {own.certificate(), own.key()});
        ASSERT_TRUE(fake.listening()) << fake.error().toStdString();
        const QString target = QStringLiteral("host=localhost port=%1 dbname=zelvar sslmode=verify-full %2").arg(fake.port()).arg(c.trust);
        const QString message = servertest::messageOf([&] { servertest::open(target, QStringLiteral("demo"), secret); });
        const reliability::FakeServer::Seen seen = fake.seen();
        const bool held = c.proves
            ? seen.asked && receivedBy(seen).contains(secret.toUtf8())
            : !seen.asked && receivedBy(seen).isEmpty() && message.contains(QStringLiteral("No se envió nada"));
        EXPECT_TRUE(cases.count(held)) << c.attack << ": " << seen.connections << " conexiones, pidió " << seen.asked << "; "
                                       << message.toStdString();
    }
}

} // namespace
