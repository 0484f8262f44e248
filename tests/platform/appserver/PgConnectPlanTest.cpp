// Where a target's connection may go, decided without connecting: the
// options libpq gets, or the refusal and its words. Only numeric addresses
// here, so that nothing is looked up or sent anywhere.
#include "platform/appserver/PgConnectPlan.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QByteArray optionOf(const appserver::PgConnectPlan& plan, const char* keyword)
{
    for (const appserver::ConnectOption& option : plan.options)
        if (option.first == keyword)
            return option.second;
    return {};
}

TEST(PgConnectPlanTest, ProofAndRefusalOfTargetsThatNeedNoServer)
{
    const bool hasPostgres = ::getpwnam("postgres") != nullptr;
    const struct {
        const char* target;
        const char* refusal;    // part of it; null when the plan connects
        const char* keyword;    // an option the plan must pass, and its value
        const char* value;
    } cases[] = {
        // A certificate verified against the host's name proves the server: kept as written.
        {"host=203.0.113.5 port=6432 dbname=z sslmode=verify-full", nullptr, "host", "203.0.113.5"},
        {"hostaddr=203.0.113.5 dbname=z sslmode=verify-ca sslrootcert=/etc/zelvar/ca.crt", nullptr, "hostaddr", "203.0.113.5"},
        // verify-ca against whatever root the clerk's folder holds proves nothing.
        {"hostaddr=203.0.113.5 dbname=z sslmode=verify-ca", "no es de este equipo", nullptr, nullptr},
        // Nor against the public authorities, which vouch for anyone's own name; verify-full checks the name.
        {"hostaddr=203.0.113.5 dbname=z sslmode=verify-ca sslrootcert=/etc/ssl/certs/ca-certificates.crt", "autoridades públicas",
         nullptr, nullptr},
        {"hostaddr=203.0.113.5 dbname=z sslmode=verify-ca sslrootcert=/usr/lib/ssl/cert.pem", "autoridades públicas", nullptr, nullptr},
        {"host=db.example hostaddr=203.0.113.5 dbname=z sslmode=verify-full sslrootcert=/etc/ssl/certs/ca-certificates.crt", nullptr,
         "hostaddr", "203.0.113.5"},
        {"postgresql://203.0.113.5/z?sslmode=require", "no demostró su identidad", nullptr, nullptr},
        {"host=203.0.113.5 dbname=z channel_binding=require", "no demostró su identidad", nullptr, nullptr},
        // The unspecified addresses, which reach this machine, are not called another's.
        {"hostaddr=0.0.0.0 port=1 dbname=z", "no nombra ningún servidor", nullptr, nullptr},
        {"postgresql://[::]:1/z", "no nombra ningún servidor", nullptr, nullptr},
        // Nothing listens: said as such, and still nothing sent.
        {"host=127.0.0.9 port=1 dbname=z", "ningún servidor", nullptr, nullptr},
        {"host=/nonexistent/zelvar dbname=z", "ningún servidor", nullptr, nullptr},
        // Host lists libpq cannot pair, and text libpq cannot parse.
        {"host=127.0.0.1,127.0.0.2 hostaddr=127.0.0.1 dbname=z", "no es válida", nullptr, nullptr},
        {"host=127.0.0.1 port=1,2,3 dbname=z", "no es válida", nullptr, nullptr},
        {"host='127.0.0.1 dbname=z", "no es válida", nullptr, nullptr},
        {"service=nominas", "servicio", nullptr, nullptr},
        // A requirepeer of the target's: a system account lets an abstract socket be used.
        {"host=@zelvar-plan dbname=z requirepeer=nobody", "requirepeer=nobody", nullptr, nullptr},
        {"host=@zelvar-plan dbname=z", "socket abstracto", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const appserver::PgConnectPlan plan = appserver::planPgConnection(QLatin1String(c.target));
        if (c.refusal) {
            EXPECT_TRUE(plan.refusal.contains(QString::fromUtf8(c.refusal))) << c.target << ": " << plan.refusal.toStdString();
            EXPECT_TRUE(plan.refusal.contains(QStringLiteral("se envió nada"))) << c.target << ": " << plan.refusal.toStdString();
            EXPECT_TRUE(plan.options.isEmpty()) << c.target;
        } else {
            EXPECT_TRUE(plan.refusal.isEmpty()) << c.target << ": " << plan.refusal.toStdString();
            EXPECT_EQ(optionOf(plan, c.keyword), QByteArray(c.value)) << c.target;
            EXPECT_FALSE(plan.checkPeers) << c.target;
        }
    }
    if (hasPostgres) {
        const appserver::PgConnectPlan plan = appserver::planPgConnection(QStringLiteral("host=@zelvar-plan dbname=z requirepeer=postgres"));
        EXPECT_TRUE(plan.refusal.isEmpty()) << plan.refusal.toStdString();
        EXPECT_EQ(optionOf(plan, "requirepeer"), "postgres");
        EXPECT_EQ(optionOf(plan, "host"), "@zelvar-plan");
    }
}

// A password in the target is never repeated by a refusal.
TEST(PgConnectPlanTest, ARefusalMasksTheTargetsPassword)
{
    for (const char* target : {"postgresql://demo:Secreto-Plan-3@203.0.113.5/z", "host=203.0.113.5 password=Secreto-Plan-3 dbname=z",
                               "host='203.0.113.5 password=Secreto-Plan-3",
                               // The password of the TLS key, and a password with an @ not written %40.
                               "host=203.0.113.5 sslpassword=Secreto-Plan-3 dbname=z", "postgresql://203.0.113.5/z?sslpassword=Secreto-Plan-3",
                               "postgresql://demo:Clave@Secreto-Plan-3@203.0.113.5/z"}) {
        const QString refusal = appserver::planPgConnection(QLatin1String(target)).refusal;
        EXPECT_FALSE(refusal.isEmpty()) << target;
        EXPECT_FALSE(refusal.contains(QLatin1String("Secreto-Plan-3"))) << refusal.toStdString();
    }
}

// An address libpq cannot read: its words quote the part it stumbled on,
// which may be the password or a piece of it, or the whole address. The
// refusal shows none of it, and still says why when no password is there.
TEST(PgConnectPlanTest, AnAddressLibpqCannotReadShowsNoPieceOfItsPassword)
{
    const struct {
        const char* target;
        QStringList pieces;   // of the password; empty for an address without one
        const char* says;
    } cases[] = {
        {"host=127.0.0.1 dbname=z password=mi clave secreta", {"mi", "clave", "secreta"}, "no es válida"},
        {"postgresql://demo:cla%zzve@127.0.0.1/z", {"cla%zzve", "cla"}, "no es válida"},
        {"postgresql://demo:clave9@[::1/z", {"clave9"}, "no es válida"},
        {"postgresql://127.0.0.1/z?password=otra%zz", {"otra%zz"}, "no es válida"},
        {"postgresql://127.0.0.1/z?password=otra=mas", {"otra", "mas"}, "no es válida"},
        {"host=127.0.0.1 dbname=z bogus=1", {}, "bogus"},
    };
    for (const auto& c : cases) {
        const appserver::PgConnectPlan plan = appserver::planPgConnection(QLatin1String(c.target));
        EXPECT_TRUE(plan.refusal.contains(QString::fromUtf8(c.says)) && plan.refusal.contains(QStringLiteral("no se envió nada")))
            << c.target << ": " << plan.refusal.toStdString();
        for (const QString& piece : c.pieces)
            EXPECT_FALSE(plan.refusal.contains(piece)) << c.target << ": " << plan.refusal.toStdString();
    }
}

// A socket of the clerk's own reached through a link in another folder is
// the clerk's server, pinned to the clerk with requirepeer; a file that is
// no socket is said to be none, not a server missing.
TEST(PgConnectPlanTest, ASocketIsJudgedByWhatItsNameLeadsTo)
{
    const QTemporaryDir serverFolder, linkFolder, fileFolder;
    const QString socketPath = serverFolder.filePath(QStringLiteral(".s.PGSQL.5439"));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.toLocal8Bit().constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << socketPath.toStdString();
    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_TRUE(QFile::link(socketPath, linkFolder.filePath(QStringLiteral(".s.PGSQL.5439"))));
    QFile notASocket(fileFolder.filePath(QStringLiteral(".s.PGSQL.5439")));
    ASSERT_TRUE(notASocket.open(QIODevice::WriteOnly));
    notASocket.close();
    const passwd* clerk = ::getpwuid(::geteuid());
    ASSERT_NE(clerk, nullptr);

    const appserver::PgConnectPlan linked = appserver::planPgConnection(QStringLiteral("host=%1 port=5439 dbname=z").arg(linkFolder.path()));
    EXPECT_TRUE(linked.refusal.isEmpty()) << linked.refusal.toStdString();
    EXPECT_EQ(optionOf(linked, "requirepeer"), QByteArray(clerk->pw_name));
    // A root certificate that proves nothing leaves the socket as it was: the kernel vouches for it.
    const appserver::PgConnectPlan unproven = appserver::planPgConnection(
        QStringLiteral("host=%1 port=5439 dbname=z sslmode=verify-full sslrootcert=/tmp/zelvar-sin-raiz.crt").arg(linkFolder.path()));
    EXPECT_TRUE(unproven.refusal.isEmpty()) << unproven.refusal.toStdString();
    EXPECT_EQ(optionOf(unproven, "requirepeer"), QByteArray(clerk->pw_name));
    const appserver::PgConnectPlan file = appserver::planPgConnection(QStringLiteral("host=%1 port=5439 dbname=z").arg(fileFolder.path()));
    EXPECT_TRUE(file.refusal.contains(QStringLiteral("no es un socket")) && file.refusal.contains(QStringLiteral("se envió nada")))
        << file.refusal.toStdString();
    ::close(listener);
}

} // namespace
