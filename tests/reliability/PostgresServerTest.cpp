// A shared PostgreSQL server as a hostile clerk, a careless administrator
// and a false server meet it: the setup tool leaves existing roles alone, a
// clerk's lock ends the others' wait with a message, the database alone
// makes the movement keys, no password (nor proof made from it) goes to a
// server that has not proven itself nor comes from the environment, and the
// address shows no password.
#include "platform/appserver/BackendErrors.h"
#include "platform/appserver/PgCheckedConnect.h"
#include "platform/appserver/PgConnectPlan.h"
#include "platform/rtl/Exception.h"
#include "tests/platform/appserver/BackendTargets.h"
#include "tests/reliability/CaseCount.h"
#include "tests/reliability/ClerkSession.h"
#include "tests/reliability/FakeServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <libpq-fe.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace servertest;

namespace {

// A libpq connection of its own, as a clerk or administrator with psql would have.
class RawSession {
public:
    RawSession(const QString& uri, const QString& user, const QString& password)
    {
        const QByteArray target = uri.toUtf8(), name = user.toUtf8(), secret = password.toUtf8();
        const char* keys[] = {"dbname", "user", "password", "passfile", nullptr};
        const char* values[] = {target.constData(), name.constData(), secret.constData(), "/dev/null", nullptr};
        conn_ = PQconnectdbParams(keys, values, 1);
    }
    ~RawSession() { PQfinish(conn_); }
    bool connected() const { return PQstatus(conn_) == CONNECTION_OK; }
    // The SQLSTATE of the statement's error, empty when it ran.
    QByteArray run(const QString& sql)
    {
        PGresult* result = PQexec(conn_, sql.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(result);
        const QByteArray state = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK
            ? QByteArray() : QByteArray(PQresultErrorField(result, PG_DIAG_SQLSTATE));
        PQclear(result);
        return state;
    }

private:
    pg_conn* conn_ = nullptr;
};

class PostgresServerTest : public testing::Test {
protected:
    PgCluster& cluster() { return Targets::shared().pg(); }

    // A database without the schema, for the setup tool to fill.
    Targets::Target emptyDatabase()
    {
        static int count = 0;
        const QString name = QStringLiteral("vacia%1").arg(++count);
        db::openWriter(cluster().adminTarget(), false)->script(QStringLiteral("CREATE DATABASE ") + name);
        return {cluster().clerkUri().replace(QStringLiteral("/postgres"), QLatin1Char('/') + name),
                cluster().adminTarget().replace(QStringLiteral("dbname=postgres"), QStringLiteral("dbname=") + name)};
    }

    void admin(const QString& sql) { db::openWriter(cluster().adminTarget(), false)->script(sql); }

    struct Run {
        int exitCode;
        QString output;
    };
    Run setupTool(const QString& target, const QString& user, const QString& password)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZELVAR_PASSWORD"), password);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(ZELVAR_DB_PATH), {"--server", target, "--movements", "5", "--user", user});
        process.waitForFinished(120000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardError() + process.readAllStandardOutput())};
    }
};

// Existing roles keep their passwords and attributes; the superuser, a role
// that may administer the server and reserved names are refused.
TEST_F(PostgresServerTest, TheSetupToolNeverChangesAnExistingRole)
{
    reliability::CaseCount cases;
    const QString demoPassword = QStringLiteral("contraseña de demostración");
    admin(QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'luis') THEN "
                         "CREATE ROLE luis LOGIN PASSWORD 'clave de luis' CONNECTION LIMIT 3; END IF; END $$;"
                         "ALTER ROLE postgres PASSWORD 'clave del administrador';"
                         "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'jefa') THEN "
                         "CREATE ROLE jefa LOGIN CREATEROLE PASSWORD 'clave de jefa'; END IF; END $$;"));
    const Targets::Target forLuis = emptyDatabase();
    const Run luis = setupTool(forLuis.admin, QStringLiteral("luis"), demoPassword);
    EXPECT_TRUE(cases.count(luis.exitCode == 0 && luis.output.contains(QStringLiteral("ya existía")))) << luis.output.toStdString();
    EXPECT_TRUE(cases.count(RawSession(forLuis.clerk, QStringLiteral("luis"), QStringLiteral("clave de luis")).connected()));
    EXPECT_TRUE(cases.count(!RawSession(forLuis.clerk, QStringLiteral("luis"), demoPassword).connected()));
    RawSession administrator(forLuis.clerk, QStringLiteral("postgres"), QStringLiteral("clave del administrador"));
    EXPECT_TRUE(cases.count(administrator.run(QStringLiteral(
        "DO $$ BEGIN IF (SELECT rolconnlimit FROM pg_roles WHERE rolname = 'luis') <> 3 THEN RAISE 'changed'; END IF; END $$"))
        .isEmpty())) << "luis's attributes changed";
    EXPECT_TRUE(cases.count(messageOf([&] { open(forLuis.clerk, QStringLiteral("luis"), QStringLiteral("clave de luis")); }).isEmpty()));

    for (const char* name : {"postgres", "jefa", "pg_monitor", "public", "current_user", "a;b"}) {
        const Targets::Target target = emptyDatabase();
        const Run refused = setupTool(target.admin, QLatin1String(name), demoPassword);
        EXPECT_TRUE(cases.count(refused.exitCode != 0)) << name << ": " << refused.output.toStdString();
    }
    EXPECT_TRUE(cases.count(RawSession(forLuis.clerk, QStringLiteral("postgres"), QStringLiteral("clave del administrador")).connected()));
    EXPECT_TRUE(cases.count(!RawSession(forLuis.clerk, QStringLiteral("postgres"), demoPassword).connected()));
    EXPECT_TRUE(cases.count(RawSession(forLuis.clerk, QStringLiteral("jefa"), QStringLiteral("clave de jefa")).connected()));
}

// A clerk holding the movements locked in a session of his own: the others'
// reads end after the lock timeout with the message, and work once he lets go.
TEST_F(PostgresServerTest, AClerksLockEndsTheOthersWaitWithAMessage)
{
    reliability::CaseCount cases;
    const Targets::Target target = Targets::shared().fresh(Kind::Postgres, 10);
    qputenv("ZELVAR_PG_LOCK_TIMEOUT", "1");
    reliability::ClerkSession other(target.clerk, kPassword);
    qunsetenv("ZELVAR_PG_LOCK_TIMEOUT");
    RawSession locker(target.clerk, QStringLiteral("demo"), kPassword);
    ASSERT_TRUE(locker.connected());
    ASSERT_EQ(locker.run(QStringLiteral("BEGIN")), QByteArray());
    ASSERT_EQ(locker.run(QStringLiteral("LOCK TABLE nm_dmovs IN ACCESS EXCLUSIVE MODE")), QByteArray());
    const QString waited = messageOf([&] { other.movements(); });
    EXPECT_TRUE(cases.count(waited.contains(QStringLiteral("bloqueada por otro usuario")))) << waited.toStdString();
    EXPECT_TRUE(cases.count(locker.run(QStringLiteral("TRUNCATE nm_dmovs")) == "42501")) << "a clerk may truncate";
    locker.run(QStringLiteral("ROLLBACK"));
    EXPECT_TRUE(cases.count(messageOf([&] { other.movements(); }).isEmpty()));
}

// ID_DMOV is the database's: a clerk's own session cannot insert a chosen
// key, not even with OVERRIDING SYSTEM VALUE, and the program's inserts
// keep working afterwards.
TEST_F(PostgresServerTest, TheDatabaseAloneMakesTheMovementKeys)
{
    reliability::CaseCount cases;
    const Targets::Target target = Targets::shared().fresh(Kind::Postgres, 10);
    RawSession clerk(target.clerk, QStringLiteral("demo"), kPassword);
    ASSERT_TRUE(clerk.connected());
    const QString columns = QStringLiteral("(ID_DMOV, COD_EMPR, COD_EMPL, TIP_APLI, FEC_PROC, MOV_REFE)");
    for (const char* form : {"INSERT INTO NM_DMOVS %1 VALUES (%2, 3, 1, 'N', '2024-08-31', 'X')",
                             "INSERT INTO NM_DMOVS %1 OVERRIDING SYSTEM VALUE VALUES (%2, 3, 1, 'N', '2024-08-31', 'X')",
                             "UPDATE NM_DMOVS SET ID_DMOV = %2 WHERE COD_EMPR = 3 -- %1"}) {
        const QByteArray state = clerk.run(QString::fromLatin1(form).arg(columns).arg(1000000));
        EXPECT_TRUE(cases.count(state == "42501")) << form << ": " << state.toStdString();
    }
    reliability::ClerkSession program(target.clerk, kPassword);
    const auto movements = program.movements();
    reliability::postBatch(*movements, QStringLiteral("CLAVE"), 0, 3);
    EXPECT_TRUE(cases.count(messageOf([&] { movements->ApplyUpdates(0); }).isEmpty()));
    EXPECT_TRUE(cases.count(reliability::batchInDatabase(program, QStringLiteral("CLAVE")) == reliability::BatchInDatabase{0, 3}));
}

// A certificate of the false server's own for localhost, made by openssl:
// a server that shows it has proven nothing unless the clerk names it.
class OwnCertificate {
public:
    OwnCertificate()
    {
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2",
                       "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1", "-keyout", key(),
                       "-out", certificate()});
        made_ = openssl.waitForFinished(30000) && openssl.exitCode() == 0;
        error_ = QString::fromLocal8Bit(openssl.readAll());
    }
    bool made() const { return made_; }
    QString error() const { return error_; }
    QString certificate() const { return dir_.filePath(QStringLiteral("servidor.crt")); }
    QString key() const { return dir_.filePath(QStringLiteral("servidor.key")); }

private:
    QTemporaryDir dir_;
    bool made_ = false;
    QString error_;
};

// A folder anyone may write in, as /tmp is, for another user to plant a socket.
class SharedFolder {
public:
    SharedFolder() { ::chmod(dir_.path().toLocal8Bit().constData(), 01777); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_{QStringLiteral("/tmp/zelvar-compartida-XXXXXX")};
};

// Every way a hostile local user got the password, or a proof made from it,
// sent to a server of another user's: on [::1] beside the real server, on
// loopback asking in clear, as MD5 or through SCRAM with channel binding over
// TLS with a certificate of its own, on a planted Unix socket and on an
// abstract one, and through PGHOST, PGHOSTADDR, PGPORT or a service file.
// None gets anything, and the clerk reads that nothing was sent. A server
// whose certificate the clerk named, and any server once the administrator
// vouches for the network, do get the password: the fake would show it.
TEST_F(PostgresServerTest, NoPasswordGoesToAServerThatHasNotProvenItself)
{
    reliability::CaseCount cases;
    if (::geteuid() != 0)
        GTEST_SKIP() << "the false server must run as another, ordinary user: run as root";
    const OwnCertificate own;
    ASSERT_TRUE(own.made()) << own.error().toStdString();
    const SharedFolder shared;
    const QString clusterPort = cluster().clerkUri().section(u':', 2).section(u'/', 0, 0);
    const QString abstractName = QStringLiteral("zelvar-falso-%1").arg(::getpid());
    const QString serviceFile = shared.path() + QStringLiteral("/pg_service.conf");
    const QString secret = QStringLiteral("Secreto-Para-Nadie-91");
    const char* const nothingSent = "No se envió nada";
    const struct {
        const char* attack;
        const char* listen;
        const char* auth;
        bool tls;
        const char* target;
        std::vector<std::pair<const char*, const char*>> environment;
        const char* says;      // part of the clerk's message
        bool proven;           // the server proved itself: it gets the password
    } attacks[] = {
        {"[::1] junto al servidor", "tcp:::1:{cluster}", "cleartext", false, "postgresql://[::1]:{cluster}/zelvar", {}, "otro usuario", false},
        {"loopback en claro", "tcp:127.0.0.1:0", "cleartext", false, "postgresql://127.0.0.1:{fake}/zelvar", {}, "otro usuario", false},
        {"loopback MD5", "tcp:127.0.0.1:0", "md5", false, "host=127.0.0.1 port={fake} dbname=zelvar", {}, "otro usuario", false},
        {"TLS propio y SCRAM con enlace de canal", "tcp:127.0.0.1:0", "scram", true,
         "postgresql://127.0.0.1:{fake}/zelvar?sslmode=require&channel_binding=require", {}, "otro usuario", false},
        {"TLS propio y SCRAM", "tcp:127.0.0.1:0", "scram", true, "host=localhost port={fake} dbname=zelvar", {}, "otro usuario", false},
        {"socket plantado", "unix:{shared}/.s.PGSQL.5433", "cleartext", false, "host={shared} port=5433 dbname=zelvar", {},
         "el socket es de otro usuario", false},
        {"socket plantado con verify-full", "unix:{shared}/.s.PGSQL.5433", "scram", false,
         "host={shared} port=5433 dbname=zelvar sslmode=verify-full sslrootcert={cert}", {}, "el socket es de otro usuario", false},
        {"socket abstracto", "abstract:{abstract}/.s.PGSQL.5433", "cleartext", false, "host=@{abstract} port=5433 dbname=zelvar", {},
         "socket abstracto", false},
        {"socket abstracto con requirepeer=nobody", "abstract:{abstract}/.s.PGSQL.5433", "cleartext", false,
         "host=@{abstract} port=5433 dbname=zelvar requirepeer=nobody", {}, "requirepeer=nobody", false},
        // A requirepeer naming the system's account: libpq itself finds another user behind the socket.
        {"socket abstracto con requirepeer=postgres", "abstract:{abstract}/.s.PGSQL.5433", "cleartext", false,
         "host=@{abstract} port=5433 dbname=zelvar requirepeer=postgres", {}, "", false},
        {"socket plantado con requirepeer=postgres", "unix:{shared}/.s.PGSQL.5433", "cleartext", false,
         "host={shared} port=5433 dbname=zelvar requirepeer=postgres", {}, "", false},
        {"PGHOST y PGPORT", "tcp:127.0.0.1:0", "cleartext", false, "dbname=zelvar", {{"PGHOST", "127.0.0.1"}, {"PGPORT", "{fake}"}}, "", false},
        {"PGHOSTADDR y PGPORT", "tcp:127.0.0.1:0", "cleartext", false, "host={shared} dbname=zelvar",
         {{"PGHOSTADDR", "127.0.0.1"}, {"PGPORT", "{fake}"}}, "ningún servidor", false},
        {"PGSSLMODE y PGREQUIREPEER", "unix:{shared}/.s.PGSQL.5433", "cleartext", false, "host={shared} port=5433 dbname=zelvar",
         {{"PGSSLMODE", "verify-full"}, {"PGREQUIREPEER", "nobody"}}, "el socket es de otro usuario", false},
        {"service=", "tcp:127.0.0.1:0", "cleartext", false, "service=nominas", {{"PGSERVICEFILE", "{service}"}}, "servicio", false},
        {"PGSERVICE", "tcp:127.0.0.1:0", "cleartext", false, "dbname=zelvar", {{"PGSERVICE", "nominas"}, {"PGSERVICEFILE", "{service}"}},
         "", false},
        {"verify-full con su certificado", "tcp:127.0.0.1:0", "cleartext", true,
         "host=localhost port={fake} dbname=zelvar sslmode=verify-full sslrootcert={cert}", {}, "", true},
        {"ZELVAR_PG_TRUST_SERVER=1", "tcp:127.0.0.1:0", "cleartext", false, "postgresql://127.0.0.1:{fake}/zelvar",
         {{"ZELVAR_PG_TRUST_SERVER", "1"}}, "", true},
    };
    for (const auto& attack : attacks) {
        const auto filled = [&](QString text, int fakePort) {
            return text.replace(QStringLiteral("{cluster}"), clusterPort).replace(QStringLiteral("{fake}"), QString::number(fakePort))
                .replace(QStringLiteral("{shared}"), shared.path()).replace(QStringLiteral("{abstract}"), abstractName)
                .replace(QStringLiteral("{cert}"), own.certificate()).replace(QStringLiteral("{service}"), serviceFile);
        };
        const QStringList tls = attack.tls ? QStringList{own.certificate(), own.key()} : QStringList();
        reliability::FakeServer fake(filled(QLatin1String(attack.listen), 0), QLatin1String(attack.auth), tls);
        ASSERT_TRUE(fake.listening()) << attack.attack << ": " << fake.error().toStdString();
        QFile service(serviceFile);
        ASSERT_TRUE(service.open(QIODevice::WriteOnly | QIODevice::Truncate));
        service.write(QStringLiteral("[nominas]\nhost=127.0.0.1\nport=%1\ndbname=zelvar\n").arg(fake.port()).toUtf8());
        service.close();
        for (const auto& [name, value] : attack.environment)
            qputenv(name, filled(QLatin1String(value), fake.port()).toUtf8());
        const QString message = messageOf([&] { open(filled(QLatin1String(attack.target), fake.port()), QStringLiteral("demo"), secret); });
        for (const auto& variable : attack.environment)
            qunsetenv(variable.first);
        const reliability::FakeServer::Seen seen = fake.seen();
        if (QLatin1String(attack.listen).startsWith(QLatin1String("unix:")))
            QFile::remove(filled(QLatin1String(attack.listen).mid(5), 0));
        QByteArray received;
        for (const QByteArray& part : seen.received)
            received += part;
        const bool held = attack.proven
            ? seen.asked && !received.isEmpty() && (QLatin1String(attack.auth) != QLatin1String("cleartext") || received.contains(secret.toUtf8()))
            : !seen.asked && received.isEmpty() && !message.isEmpty() && message.contains(QString::fromUtf8(attack.says))
                && (!*attack.says || message.contains(QString::fromUtf8(nothingSent), Qt::CaseInsensitive));
        EXPECT_TRUE(cases.count(held)) << attack.attack << ": " << seen.connections << " conexiones, pidió " << seen.asked
                                       << ", recibió " << received.toHex().toStdString() << "; " << message.toStdString();
    }
}

// The administrator's own server is reached exactly where it was checked:
// over TCP pinned to the address whose listener is the server's, over its
// socket with the kernel confirming the server's user on connecting.
TEST_F(PostgresServerTest, TheAdministratorsServerIsReachedWhereItWasChecked)
{
    reliability::CaseCount cases;
    const Targets::Target target = Targets::shared().fresh(Kind::Postgres, 5);
    const QString socketTarget = QString(target.admin).replace(QStringLiteral("user=postgres "), QString());
    const passwd* server = ::getpwuid(::geteuid() == 0 ? ::getpwnam("postgres")->pw_uid : ::geteuid());
    ASSERT_NE(server, nullptr);
    const struct {
        QString target;
        appserver::ConnectOption pinned;
    } places[] = {
        {target.clerk, {"hostaddr", "127.0.0.1"}},
        {socketTarget, {"requirepeer", server->pw_name}},
    };
    for (const auto& place : places) {
        const appserver::PgConnectPlan plan = appserver::planPgConnection(place.target);
        EXPECT_TRUE(cases.count(plan.refusal.isEmpty() && plan.options.contains(place.pinned)))
            << place.target.toStdString() << ": " << plan.refusal.toStdString();
        const QString message = messageOf([&] { open(place.target); });
        EXPECT_TRUE(cases.count(message.isEmpty())) << place.target.toStdString() << ": " << message.toStdString();
    }
}

// The name localhost where it stands for ::1 first, as Debian's hosts file
// has it, while the real server listens on 127.0.0.1 alone and another user
// on [::1] at the same port: the host signs in on 127.0.0.1 and the other
// user gets nothing.
TEST_F(PostgresServerTest, EachAddressOfLocalhostIsCheckedOnItsOwn)
{
    reliability::CaseCount cases;
    if (::geteuid() != 0)
        GTEST_SKIP() << "the false server must run as another user, and the hosts file is replaced in a mount namespace: run as root";
    const Targets::Target target = Targets::shared().fresh(Kind::Postgres, 5);
    const QString port = cluster().clerkUri().section(u':', 2).section(u'/', 0, 0);
    reliability::FakeServer fake(QStringLiteral("tcp:::1:") + port, QStringLiteral("cleartext"));
    ASSERT_TRUE(fake.listening()) << fake.error().toStdString();
    QTemporaryDir dir;
    QFile hosts(dir.filePath(QStringLiteral("hosts")));
    ASSERT_TRUE(hosts.open(QIODevice::WriteOnly));
    hosts.write("::1 localhost ip6-localhost ip6-loopback\n127.0.0.1 localhost\n");
    hosts.close();
    const auto withHosts = [&](const QStringList& command) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZELVAR_PASSWORD"), kPassword);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("unshare"), QStringList{"--mount", "--", "sh", "-c", "mount --bind \"$0\" /etc/hosts && exec \"$@\"",
                                                             hosts.fileName()} + command);
        process.closeWriteChannel();
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    };
    const QString order = withHosts({QStringLiteral("getent"), QStringLiteral("ahosts"), QStringLiteral("localhost")});
    if (!order.startsWith(QLatin1String("::1")))
        GTEST_SKIP() << "no mount namespace with the hosts file here: " << order.toStdString();
    const QString server = QString(target.clerk).replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    const QString output = withHosts({QStringLiteral(ZELVAR_HOST_PATH), "--print-session", "--server", server, "--user", "demo",
                                      "--company", "3"});
    EXPECT_TRUE(cases.count(output.contains(QLatin1String("gStParSrv")))) << output.toStdString();
    const reliability::FakeServer::Seen seen = fake.seen();
    EXPECT_TRUE(cases.count(!seen.asked && seen.received.isEmpty())) << seen.connections << " conexiones al falso";
}

// The real server stops after its address was checked and another user
// takes its port before the connection is made: the connection sees whose
// the server's end is, and leaves before the password is asked for.
TEST_F(PostgresServerTest, AServerThatTakesTheCheckedAddressGetsNothing)
{
    reliability::CaseCount cases;
    if (::geteuid() != 0)
        GTEST_SKIP() << "the false server must run as another, ordinary user: run as root";
    const appserver::PgConnectPlan plan = appserver::planPgConnection(cluster().clerkUri());
    ASSERT_TRUE(plan.refusal.isEmpty()) << plan.refusal.toStdString();
    ASSERT_TRUE(cluster().stop().isEmpty());
    const QString port = cluster().clerkUri().section(u':', 2).section(u'/', 0, 0);
    QString refusal;
    reliability::FakeServer::Seen seen;
    {
        reliability::FakeServer fake(QStringLiteral("tcp:127.0.0.1:") + port, QStringLiteral("cleartext"));
        if (fake.listening()) {
            const QByteArray secret = "Secreto-Para-Nadie-92";
            QList<appserver::ConnectOption> options = plan.options;
            options << appserver::ConnectOption{"user", "demo"} << appserver::pgSessionOptions();
            const appserver::CheckedConnection made = appserver::connectChecked(options, secret.constData(), plan.checkPeers, 10);
            refusal = made.refusal;
            PQfinish(made.conn);
        }
        seen = fake.seen();
    }
    const QString restarted = cluster().start();
    ASSERT_TRUE(restarted.isEmpty()) << restarted.toStdString();
    EXPECT_TRUE(cases.count(refusal.contains(QStringLiteral("otro usuario")))) << refusal.toStdString();
    EXPECT_TRUE(cases.count(seen.connections == 1 && !seen.asked && seen.received.isEmpty()))
        << seen.connections << " conexiones, pidió " << seen.asked;
}

// An empty password stays empty: neither PGPASSWORD nor a password file
// signs the clerk in.
TEST_F(PostgresServerTest, AnEmptyPasswordNeverFallsBackOnTheEnvironment)
{
    reliability::CaseCount cases;
    const Targets::Target target = Targets::shared().fresh(Kind::Postgres, 5);
    QTemporaryDir home;
    QFile passfile(home.filePath(QStringLiteral(".pgpass")));
    ASSERT_TRUE(passfile.open(QIODevice::WriteOnly));
    passfile.write(QStringLiteral("*:*:*:demo:%1\n").arg(kPassword).toUtf8());
    passfile.close();
    passfile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray oldHome = qgetenv("HOME");
    for (const char* source : {"PGPASSWORD", "HOME"}) {
        if (QByteArray(source) == "PGPASSWORD")
            qputenv("PGPASSWORD", kPassword.toUtf8());
        else
            qputenv("HOME", home.path().toUtf8());
        const QString message = messageOf([&] { open(target.clerk, QStringLiteral("demo"), QString()); });
        EXPECT_TRUE(cases.count(message == appserver::ELoginRefused().message())) << source << ": " << message.toStdString();
        qunsetenv("PGPASSWORD");
        qputenv("HOME", oldHome);
    }
}

// A password written into the address: --print-session and the message of a
// server that does not answer show it masked.
TEST_F(PostgresServerTest, ThePasswordInTheAddressIsMaskedEverywhere)
{
    reliability::CaseCount cases;
    const Targets::Target target = Targets::shared().fresh(Kind::Postgres, 5);
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(kPassword));
    const QString withPassword = QString(target.clerk).replace(QStringLiteral("postgresql://"),
                                                               QStringLiteral("postgresql://demo:%1@").arg(encoded));
    const QString keyValue = QStringLiteral("host=127.0.0.1 port=1 dbname=zelvar password='%1'").arg(kPassword);
    for (const QString& server : {withPassword, QString(withPassword).replace(QRegularExpression(QStringLiteral(":\\d+/")), QStringLiteral(":1/")), keyValue}) {
        QProcess host;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZELVAR_PASSWORD"), kPassword);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        host.setProcessEnvironment(environment);
        host.start(QStringLiteral(ZELVAR_HOST_PATH), {"--print-session", "--server", server, "--user", "demo", "--company", "3"});
        host.closeWriteChannel();
        host.waitForFinished(60000);
        const QString output = QString::fromUtf8(host.readAllStandardOutput() + host.readAllStandardError());
        const bool shown = output.contains(QLatin1String("gStParSrv")) || output.contains(QLatin1String("conectar"))
            || output.contains(QLatin1String("base de datos"));
        EXPECT_TRUE(cases.count(shown && !output.contains(kPassword) && !output.contains(encoded))) << output.toStdString();
    }
}

} // namespace
