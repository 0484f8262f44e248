// Where a password must never be: in the users table (only salted hashes),
// in the host's output, its messages, an exported report or any file a
// session leaves behind, in an error message, or in a process's arguments. And what the PostgreSQL
// role of a clerk may do: read and write the module's tables, nothing more.
#include "platform/rtl/Exception.h"
#include "tests/platform/appserver/BackendTargets.h"
#include "tests/reliability/CaseCount.h"
#include "tests/reliability/ChildClerk.h"
#include "tests/reliability/ProgramsForPlainUser.h"
#include "tests/support/ToolOutput.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <sqlite3.h>
#include <algorithm>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace servertest;

namespace {

const QString kSecret = QStringLiteral("Secreto-Único-7f3a");

bool holdsSecret(const QByteArray& bytes)
{
    const QByteArray wide(reinterpret_cast<const char*>(kSecret.utf16()), kSecret.size() * 2);
    return bytes.contains(kSecret.toUtf8()) || bytes.contains(wide);
}

TEST(SecretsTest, TheUsersTableHoldsOnlySaltedHashes)
{
    reliability::CaseCount cases;
    const QString path = Targets::shared().fresh(Kind::Sqlite, 5).admin;
    db::grantUser(*db::openWriter(path, false), QStringLiteral("ana"), kSecret, {3});
    db::grantUser(*db::openWriter(path, false), QStringLiteral("luis"), kSecret, {3});
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT USU_CLAV FROM GN_USUAR WHERE USU_CODI IN ('ana', 'luis')", -1, &stmt, nullptr);
    QStringList hashes;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        hashes << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    ASSERT_EQ(hashes.size(), 2);
    for (const QString& hash : hashes)
        EXPECT_TRUE(cases.count(hash.startsWith(QLatin1String("$argon2id$")) && !hash.contains(kSecret))) << hash.toStdString();
    EXPECT_TRUE(cases.count(hashes.at(0) != hashes.at(1))) << "the same password gave the same hash: no salt";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(cases.count(!holdsSecret(file.readAll())));
}

TEST(SecretsTest, NoMessageRepeatsThePassword)
{
    reliability::CaseCount cases;
    for (Kind kind : {Kind::Sqlite, Kind::Postgres}) {
        const Targets::Target target = Targets::shared().fresh(kind, 5);
        const QString refused = messageOf([&] { open(target.clerk, QStringLiteral("demo"), kSecret); });
        EXPECT_TRUE(cases.count(!refused.isEmpty() && !refused.contains(kSecret))) << refused.toStdString();
        const auto server = open(target.clerk);
        QList<dataset::MethodArg> args{{QVariantList{QStringLiteral("\"ZGnTerce\"")}, true},
                                       {QStringLiteral("demo ") + kSecret + QStringLiteral(" 3U"), false},
                                       {QStringLiteral("U"), true}, {QStringLiteral("demo"), true}, {QVariant(), true}};
        const QString method = messageOf([&] { server->callMethod(QStringLiteral("BuscarPathProgramaArreglo"), args); });
        EXPECT_TRUE(cases.count(!method.isEmpty() && !method.contains(kSecret))) << method.toStdString();
    }
}

// The host signed in with the password from its environment, in a folder of
// its own: neither its output nor any file it leaves (the database, the
// exported reports) holds the password.
TEST(SecretsTest, TheHostShowsAndKeepsThePasswordNowhere)
{
    reliability::CaseCount cases;
    QTemporaryDir folder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZELVAR_PASSWORD"), kSecret);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const auto run = [&](const QString& program, const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder.path());
        process.start(program, arguments);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(60000));
        return process.readAllStandardOutput() + process.readAllStandardError();
    };
    const QString database = folder.filePath(QStringLiteral("demo.sqlite"));
    run(QStringLiteral(ZELVAR_DB_PATH), {"--server", database, "--movements", "10", "--user", "ADMIN"});
    const QByteArray session = run(QStringLiteral(ZELVAR_HOST_PATH),
                                   {"--print-session", "--server", database, "--user", "ADMIN", "--company", "3"});
    EXPECT_TRUE(cases.count(session.contains("gStParUsu"))) << session.toStdString();
    EXPECT_TRUE(cases.count(!holdsSecret(session))) << session.toStdString();
    for (const char* report : {"informe.rtf", "informe.pdf"}) {
        const QByteArray exported = run(QStringLiteral(ZELVAR_HOST_PATH), {"--report", folder.filePath(QLatin1String(report)),
                                                                          "--server", database, "--user", "ADMIN", "--company", "3"});
        EXPECT_TRUE(cases.count(QFile::exists(folder.filePath(QLatin1String(report))) && !holdsSecret(exported)))
            << report << ": " << exported.toStdString();
    }
    environment.insert(QStringLiteral("ZELVAR_PASSWORD"), kSecret + QStringLiteral("-mala"));
    const QByteArray refused = run(QStringLiteral(ZELVAR_HOST_PATH), {"--print-session", "--server", database, "--user", "ADMIN"});
    EXPECT_TRUE(cases.count(!refused.isEmpty() && !holdsSecret(refused))) << refused.toStdString();
    for (QDirIterator file(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); file.hasNext();) {
        QFile left(file.next());
        ASSERT_TRUE(left.open(QIODevice::ReadOnly));
        QByteArray content = left.readAll();
        // A PDF's page text is compressed: read as its reader shows it.
        if (left.fileName().endsWith(QLatin1String(".pdf")))
            content += testing_support::toolOutput(QStringLiteral("pdftotext"), {left.fileName(), QStringLiteral("-")});
        EXPECT_TRUE(cases.count(!holdsSecret(content))) << left.fileName().toStdString();
    }
}

TEST(SecretsTest, AnotherProcessGetsThePasswordOnItsInputNotItsArguments)
{
    reliability::CaseCount cases;
    const QString path = Targets::shared().fresh(Kind::Sqlite, 5).clerk;
    // The clerk waits for its password, so its arguments are read while it runs.
    reliability::ChildClerk clerk({QStringLiteral("apply"), path, QStringLiteral("ARGS"), QStringLiteral("1"), QStringLiteral("1")}, QString());
    // Empty until the new program has replaced the forked copy.
    QByteArray seen;
    for (int wait = 0; wait < 200 && seen.isEmpty(); ++wait) {
        QFile arguments(QStringLiteral("/proc/%1/cmdline").arg(clerk.process().processId()));
        if (arguments.open(QIODevice::ReadOnly))
            seen = arguments.readAll();
        if (seen.isEmpty())
            QThread::msleep(10);
    }
    EXPECT_TRUE(cases.count(seen.contains("apply") && !seen.contains(kPassword.toUtf8()))) << seen.toStdString();
    clerk.send(kPassword.toUtf8());
    EXPECT_TRUE(cases.count(clerk.nextLine() == QLatin1String("aplicando")));
}

// Stored hashes of other costs than the program's own, the extreme ones that
// would hold a login for hours among them: refused as a wrong password, and
// the user signs in again once the hash is the program's.
TEST(SecretsTest, AHashOfAnotherCostIsRefusedWithoutHashing)
{
    reliability::CaseCount cases;
    const QString path = Targets::shared().fresh(Kind::Sqlite, 5).admin;
    const auto storedHash = [&](const QByteArray& hash) {
        sqlite3* db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, hash.isNull() ? "SELECT USU_CLAV FROM GN_USUAR WHERE USU_CODI = 'demo'"
                                             : "UPDATE GN_USUAR SET USU_CLAV = ?1 WHERE USU_CODI = 'demo'", -1, &stmt, nullptr);
        if (!hash.isNull())
            sqlite3_bind_text(stmt, 1, hash.constData(), int(hash.size()), SQLITE_TRANSIENT);
        QByteArray answer;
        if (sqlite3_step(stmt) == SQLITE_ROW)
            answer = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return answer;
    };
    const QByteArray own = storedHash(QByteArray());
    ASSERT_TRUE(own.startsWith("$argon2id$v=19$m=65536,t=2,p=1$")) << own.toStdString();
    for (const char* cost : {"m=4194304,t=4000,p=1", "m=65536,t=100000,p=1", "m=8,t=1,p=1", "m=65536,t=2,p=64"}) {
        QByteArray hostile = own;
        hostile.replace("m=65536,t=2,p=1", cost);
        storedHash(hostile);
        const QString message = messageOf([&] { open(path, QStringLiteral("demo"), kPassword); });
        EXPECT_TRUE(cases.count(message == QStringLiteral("Usuario o contraseña incorrectos"))) << cost << ": " << message.toStdString();
    }
    storedHash(own);
    EXPECT_TRUE(cases.count(messageOf([&] { open(path, QStringLiteral("demo"), kPassword); }).isEmpty()));
}

// Every copy of the password a running host's memory holds, as UTF-8 and as
// UTF-16, read through /proc; the count of the initial environment apart.
struct CopiesInMemory {
    bool readable = false;   // its memory could be read at all
    int environment = 0;
    int utf8 = 0;
    int utf16 = 0;
};

// The copies of text in bytes that start before the given offset.
int occurrences(const QByteArray& bytes, const QByteArray& text, qsizetype startsBefore)
{
    int found = 0;
    for (qsizetype at = bytes.indexOf(text); at >= 0 && at < startsBefore; at = bytes.indexOf(text, at + 1))
        ++found;
    return found;
}

CopiesInMemory copiesIn(qint64 pid, const QString& secret)
{
    CopiesInMemory copies;
    const QByteArray narrow = secret.toUtf8();
    const QByteArray wide(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2);
    QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
    if (environ.open(QIODevice::ReadOnly))
        copies.environment = int(environ.readAll().count(narrow));
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    QFile memory(QStringLiteral("/proc/%1/mem").arg(pid));
    if (!maps.open(QIODevice::ReadOnly) || !memory.open(QIODevice::ReadOnly))
        return copies;
    copies.readable = true;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2 || !fields.at(1).startsWith("rw"))
            continue;
        const QList<QByteArray> range = fields.at(0).split('-');
        const qint64 start = range.value(0).toLongLong(nullptr, 16), end = range.value(1).toLongLong(nullptr, 16);
        // Larger than any memory this machine has: reserved address space
        // (a sanitizer's shadow), not the host's data.
        constexpr qint64 kLargestMapping = qint64(64) << 30;
        if (end - start > kLargestMapping)
            continue;
        // Read in pieces that run on by less than a copy; a copy counts in the piece it starts in.
        constexpr qint64 kStep = qint64(64) << 20;
        const qint64 overlap = wide.size() - 1;
        for (qint64 at = start; at < end; at += kStep) {
            if (!memory.seek(at))
                break;
            const QByteArray bytes = memory.read(std::min(kStep + overlap, end - at));
            const qsizetype starts = qsizetype(std::min(kStep, end - at));
            copies.utf8 += occurrences(bytes, narrow, starts);
            copies.utf16 += occurrences(bytes, wide, starts);
        }
    }
    return copies;
}

// A host signed in with the password from its environment and left
// running, showing the screen and waiting for the clerk; the child's set-up,
// when given, runs before it starts (to make it another user).
class RunningHost {
public:
    RunningHost(const QString& server, const QString& user, const QString& password,
                const std::function<void()>& setUp = {}, const QString& program = QStringLiteral(ZELVAR_HOST_PATH))
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZELVAR_PASSWORD"), password);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        host_.setProcessEnvironment(environment);
        if (setUp)
            host_.setChildProcessModifier(setUp);
        host_.start(program, {"--server", server, "--user", user, "--company", "3"});
        host_.closeWriteChannel();
        started_ = host_.waitForStarted(10000);
        QThread::sleep(3);
    }
    ~RunningHost()
    {
        host_.kill();
        host_.waitForFinished(10000);
    }
    bool running() const { return started_ && host_.state() == QProcess::Running; }
    QString error() { return host_.errorString() + QStringLiteral(": ") + QString::fromLocal8Bit(host_.readAllStandardError()); }
    qint64 pid() const { return host_.processId(); }

private:
    QProcess host_;
    bool started_ = false;
};

// A running host's environment no longer holds the password, nor does its
// memory as UTF-8 text, but for what libpq keeps while a PostgreSQL
// connection lasts: the connection's password (taken again to reconnect) and
// its SCRAM exchange's, which it frees only with the connection. As UTF-16
// only the framework's session globals keep it (one text, shared).
class RunningHostMemoryTest : public testing::TestWithParam<Kind> {};

TEST_P(RunningHostMemoryTest, KeepsThePasswordOnceAndOutOfItsEnvironment)
{
    reliability::CaseCount cases;
    const bool postgres = GetParam() == Kind::Postgres;
    const Targets::Target target = Targets::shared().fresh(GetParam(), 5);
    QString user = QStringLiteral("ana"), password = kSecret;
    if (postgres) {
        user = QStringLiteral("demo");
        password = kPassword;
    } else {
        db::grantUser(*db::openWriter(target.admin, false), user, kSecret, {3});
    }
    RunningHost host(target.clerk, user, password);
    ASSERT_TRUE(host.running()) << host.error().toStdString();
    const CopiesInMemory copies = copiesIn(host.pid(), password);
    EXPECT_TRUE(cases.count(copies.environment == 0)) << copies.environment << " in /proc/environ";
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's runtime keeps its own copy of the starting environment and holds "
                    "freed memory back from reuse: the host's memory counts say nothing under it";
#endif
    if (!copies.readable && ::geteuid() != 0)
        GTEST_SKIP() << "the host's memory is closed to its own user (it is not dumpable): run as root to count the copies";
    ASSERT_TRUE(copies.readable);
    EXPECT_TRUE(cases.count(copies.utf8 == (postgres ? 2 : 0))) << copies.utf8 << " as UTF-8";
    EXPECT_TRUE(cases.count(copies.utf16 == 1)) << copies.utf16 << " as UTF-16";
}

INSTANTIATE_TEST_SUITE_P(Backends, RunningHostMemoryTest, testing::Values(Kind::Sqlite, Kind::Postgres), kindName);

// A running host leaves no core and cannot be traced or read by the other
// processes of its user: the kernel gives its /proc files to root, whoever
// runs it. Run as a plain user here (nobody, when the test is root), since
// root's own processes belong to root anyway.
TEST(SecretsTest, ARunningHostIsNotDumpable)
{
    reliability::CaseCount cases;
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() == 0) {
        ASSERT_NE(nobody, nullptr) << "no plain user to run the host as";
    }
    const uid_t plain = ::geteuid() == 0 ? nobody->pw_uid : ::geteuid();
    const gid_t plainGroup = ::geteuid() == 0 ? nobody->pw_gid : ::getegid();
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("demo.sqlite"));
    ASSERT_TRUE(QFile::copy(Targets::shared().fresh(Kind::Sqlite, 5).admin, database));
    for (const QString& path : {folder.path(), database})
        ASSERT_EQ(::chown(path.toLocal8Bit().constData(), plain, plainGroup), 0);
    const reliability::ProgramsForPlainUser programs(QFileInfo(QStringLiteral(ZELVAR_HOST_PATH)).path());
    RunningHost host(database, QStringLiteral("demo"), kPassword, [plain, plainGroup] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(plainGroup) != 0 || ::setuid(plain) != 0)
            ::_exit(126);
    }, programs.host());
    ASSERT_TRUE(host.running()) << host.error().toStdString();
    struct stat status{};
    ASSERT_EQ(::stat(QStringLiteral("/proc/%1/status").arg(host.pid()).toLocal8Bit().constData(), &status), 0);
    QFile ids(QStringLiteral("/proc/%1/status").arg(host.pid()));
    ASSERT_TRUE(ids.open(QIODevice::ReadOnly));
    EXPECT_TRUE(cases.count(ids.readAll().contains("\nUid:\t" + QByteArray::number(plain) + '\t'))) << "not run as " << plain;
    EXPECT_TRUE(cases.count(status.st_uid == 0)) << "/proc/" << host.pid() << " belongs to uid " << status.st_uid << ": dumpable";
}

// PostgreSQL answers booleans as "t" and "f".
bool yes(const QVariant& value)
{
    return value.toString() == QLatin1String("t");
}

// Privileges of the clerk's own role, asked through the clerk's session.
TEST(SecretsTest, ThePostgresClerkRoleReadsAndWritesTheModulesTablesAndNothingMore)
{
    reliability::CaseCount cases;
    const Targets::Target target = Targets::shared().fresh(Kind::Postgres, 5);
    const auto clerk = open(target.clerk);
    const auto ask = [&](const QString& sql) {
        return read(*clerk, QStringLiteral("DtsPTemporal"), sql).rows;
    };
    const QStringList writable{QStringLiteral("nm_dmovs"), QStringLiteral("gn_notas"), QStringLiteral("gn_color")};
    const auto tables = ask(QStringLiteral(
        "SELECT c.relname, has_table_privilege(c.oid, 'SELECT'), has_any_column_privilege(c.oid, 'INSERT'), "
        "has_any_column_privilege(c.oid, 'UPDATE'), has_table_privilege(c.oid, 'DELETE'), "
        "has_table_privilege(c.oid, 'TRUNCATE'), has_table_privilege(c.oid, 'REFERENCES'), has_table_privilege(c.oid, 'TRIGGER') "
        "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = 'public' AND c.relkind = 'r'"));
    ASSERT_GT(tables.size(), 10);
    for (const QVariantList& table : tables) {
        const QString name = table.at(0).toString();
        const bool writes = writable.contains(name);
        const bool asExpected = yes(table.at(1)) == (name != QLatin1String("gn_usuar"))
            && yes(table.at(2)) == writes && yes(table.at(3)) == writes && yes(table.at(4)) == writes
            && !yes(table.at(5)) && !yes(table.at(6)) && !yes(table.at(7));
        EXPECT_TRUE(cases.count(asExpected)) << name.toStdString() << ": " << QVariant(table).toStringList().join(u' ').toStdString();
    }
    // The keys are the database's to make: no INSERT or UPDATE names them,
    // and no table-wide INSERT or UPDATE lets OVERRIDING SYSTEM VALUE in.
    const auto keys = ask(QStringLiteral(
        "SELECT k.tab, has_column_privilege(k.tab, k.key, 'INSERT'), has_column_privilege(k.tab, k.key, 'UPDATE'), "
        "has_table_privilege(k.tab, 'INSERT'), has_table_privilege(k.tab, 'UPDATE') "
        "FROM (VALUES ('nm_dmovs', 'id_dmov'), ('gn_notas', 'id_nota'), ('gn_color', 'id_colo')) AS k(tab, key)"));
    ASSERT_EQ(keys.size(), 3);
    for (const QVariantList& key : keys)
        EXPECT_TRUE(cases.count(!yes(key.at(1)) && !yes(key.at(2)) && !yes(key.at(3)) && !yes(key.at(4))))
            << QVariant(key).toStringList().join(u' ').toStdString();
    const auto role = ask(QStringLiteral(
        "SELECT rolsuper, rolcreaterole, rolcreatedb, rolbypassrls, has_schema_privilege('public', 'CREATE'), "
        "has_database_privilege(current_database(), 'CREATE') FROM pg_roles WHERE rolname = current_user"));
    ASSERT_EQ(role.size(), 1);
    for (int i = 0; i < role.at(0).size(); ++i)
        EXPECT_TRUE(cases.count(!yes(role.at(0).at(i)))) << "role attribute " << i;
}

} // namespace
