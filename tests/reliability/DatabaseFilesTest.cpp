// Who may read a database's files and where a demo database is made: every
// file and folder zelvar-db and the host make is the owner's only, or a
// named group's, under the usual umask 022, SQLite's -wal and -shm files
// too; and a demo database is made only in the user's own folder, never
// through another user's link or in a folder another user owns or may
// write, and never in the root folder for want of a HOME.
#include "platform/appserver/ServerFactory.h"
#include "tests/platform/appserver/ServerTestSupport.h"
#include "tests/reliability/CaseCount.h"
#include "tests/reliability/ClerkSession.h"
#include "tests/reliability/ProgramsForPlainUser.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using servertest::kPassword;

namespace {

struct Finished {
    int exitCode;
    QString output;
};

// zelvar-db or the host, with the password in the environment, no demo
// database of the machine's, and `settings` added.
Finished runProgram(const QString& program, const QStringList& arguments, const QMap<QString, QString>& settings = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZELVAR_PASSWORD"), kPassword);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("ZELVAR_DEMO_DB"));
    for (auto setting = settings.cbegin(); setting != settings.cend(); ++setting)
        environment.insert(setting.key(), setting.value());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000))
        process.kill();
    process.waitForFinished(10000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, QString::fromUtf8(process.readAll())};
}

const QStringList kPrintSession{"--print-session", "--user", "demo", "--company", "3"};

struct stat entryOf(const QString& path)
{
    struct stat entry {};
    if (::lstat(path.toLocal8Bit().constData(), &entry) != 0)
        entry.st_mode = 0;
    return entry;
}

// A group to share a file with: root may give a file any group, another user
// one of its own.
QString groupToShare()
{
    const group* found = ::geteuid() == 0 ? ::getgrnam("users") : ::getgrgid(::getegid());
    return found ? QString::fromLocal8Bit(found->gr_name) : QString();
}

// Under `root`, every entry (a link as its target's text, a file as a hash
// of what it holds) with its permission bits.
QMap<QString, QByteArray> treeOf(const QString& root)
{
    QMap<QString, QByteArray> tree;
    QDirIterator entries(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        const QFileInfo info = entries.fileInfo();
        QByteArray held = QByteArray::number(entryOf(path).st_mode, 8) + ' ';
        if (info.isSymLink()) {
            held += "-> " + QFile::encodeName(info.symLinkTarget());
        } else if (info.isFile()) {
            QFile file(path);
            held += file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex()
                                                   : QByteArray("?");
        }
        tree.insert(path, held);
    }
    return tree;
}

bool asNobody(const QStringList& command)
{
    return QProcess::execute(QStringLiteral("runuser"), QStringList{"-u", "nobody", "--"} + command) == 0;
}

bool giveToNobody(const QString& path)
{
    return QProcess::execute(QStringLiteral("chown"), {"nobody:nogroup", path}) == 0;
}

// The files made by zelvar-db (the owner's only and shared with a group) and
// by the host without --server, its demo folder included: each folder made
// and the database as expected, and, while a clerk's saved change holds
// them, SQLite's -wal and -shm files with the database's own bits.
TEST(DatabaseFilesTest, EveryFileOfADatabaseIsItsOwnersOnlyUnlessSharedWithAGroup)
{
    reliability::CaseCount cases;
    const QString group = groupToShare();
    ASSERT_FALSE(group.isEmpty()) << "no group to share a database with";
    QTemporaryDir root;
    const auto under = [&](const char* path) { return QDir(root.path()).filePath(QLatin1String(path)); };
    const struct {
        const char* how;
        QString program;
        QStringList arguments;
        QMap<QString, QString> settings;
        QString database;
        QStringList madeFolders;
        bool shared;
    } made[] = {
        {"zelvar-db", ZELVAR_DB_PATH, {"--server", under("propia/datos/demo.sqlite"), "--movements", "5"}, {},
         under("propia/datos/demo.sqlite"), {under("propia"), under("propia/datos")}, false},
        {"zelvar-db --group", ZELVAR_DB_PATH,
         {"--server", under("grupo/datos/demo.sqlite"), "--movements", "5", "--group", group}, {},
         under("grupo/datos/demo.sqlite"), {under("grupo"), under("grupo/datos")}, true},
        {"the host without --server", ZELVAR_HOST_PATH, kPrintSession, {{"XDG_DATA_HOME", under("xdg")}},
         under("xdg/zelvar/demo.sqlite"), {under("xdg"), under("xdg/zelvar")}, false},
    };
    const mode_t previous = ::umask(022);
    const gid_t sharedGroup = ::getgrnam(group.toLocal8Bit().constData())->gr_gid;
    for (const auto& run : made) {
        const Finished finished = runProgram(run.program, run.arguments, run.settings);
        ASSERT_EQ(finished.exitCode, 0) << run.how << ": " << finished.output.toStdString();
        const auto holds = [&](const QString& path, mode_t expected) {
            const struct stat entry = entryOf(path);
            const bool inGroup = !run.shared || entry.st_gid == sharedGroup;
            EXPECT_TRUE(cases.count((entry.st_mode & 07777) == expected && inGroup))
                << run.how << ", " << path.toStdString() << ": " << std::oct << (entry.st_mode & 07777) << std::dec
                << " group " << entry.st_gid;
        };
        for (const QString& folder : run.madeFolders)
            holds(folder, run.shared ? 02770 : 0700);
        holds(run.database, run.shared ? 0660 : 0600);
        reliability::ClerkSession session(run.database, kPassword);
        const auto movements = session.movements();
        movements->Edit();
        movements->FieldByName(QStringLiteral("MOV_DESC")).SetAsString(QStringLiteral("guardado"));
        movements->Post();
        movements->ApplyUpdates(0);
        for (const char* side : {"-wal", "-shm"})
            holds(run.database + QLatin1String(side), run.shared ? 0660 : 0600);
    }
    ::umask(previous);
}

// What an attack prepares under the test's folder: where the demo database
// is asked for, and whether zelvar-db is asked directly or the host finds it
// missing.
struct Prepared {
    QString demoPath;
    bool throughZelvarDb = false;
    QStringList zelvarDbOptions;
};

struct Attack {
    const char* name;
    std::function<Prepared(const QString& root)> prepare;
    const char* refusal;   // a pattern of the clerk's message
};

// Each attack is refused with its message, and nothing under the test's
// folder changes: no database at a link's target or in another's folder,
// an existing database left byte for byte with nothing beside it.
void expectRefused(const std::vector<Attack>& attacks)
{
    reliability::CaseCount cases;
    for (const Attack& attack : attacks) {
        QTemporaryDir root;
        ::chmod(root.path().toLocal8Bit().constData(), 0755);   // nobody reaches the shared folders
        const Prepared prepared = attack.prepare(root.path());
        const QMap<QString, QByteArray> before = treeOf(root.path());
        const Finished run = prepared.throughZelvarDb
            ? runProgram(QStringLiteral(ZELVAR_DB_PATH), QStringList{"--server", prepared.demoPath, "--movements", "5"} + prepared.zelvarDbOptions)
            : runProgram(QStringLiteral(ZELVAR_HOST_PATH), kPrintSession, {{"ZELVAR_DEMO_DB", prepared.demoPath}});
        EXPECT_TRUE(cases.count(run.exitCode != 0 && QRegularExpression(QString::fromUtf8(attack.refusal)).match(run.output).hasMatch()))
            << attack.name << ": " << run.output.toStdString();
        const QMap<QString, QByteArray> after = treeOf(root.path());
        EXPECT_TRUE(cases.count(after == before)) << attack.name << ": " << QStringList(after.keys()).join(u' ').toStdString();
    }
}

QString makeFolder(const QString& root, const char* name, mode_t mode)
{
    const QString folder = QDir(root).filePath(QLatin1String(name));
    EXPECT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(::chmod(folder.toLocal8Bit().constData(), mode), 0);
    return folder;
}

// The user's own attempts and mistakes: a dangling link left at the demo
// path, a demo folder others or the group may write, an existing demo
// database in such a folder, which the host does not open, a folder of the
// user's in a folder others may write (they could put another in its
// place at any time), and a database
// shared with a group in a folder that would not give the group its -wal,
// or with a group that does not exist.
TEST(DatabaseFilesTest, ADemoDatabaseIsMadeAndOpenedOnlyInAFolderOfTheUsersOwn)
{
    expectRefused({
        {"a dangling link at the demo path, by zelvar-db",
         [](const QString& root) {
             const QString own = makeFolder(root, "propia", 0700);
             makeFolder(root, "otra", 0700);
             EXPECT_TRUE(QFile::link(QDir(root).filePath("otra/robada.sqlite"), QDir(own).filePath("demo.sqlite")));
             return Prepared{QDir(own).filePath("demo.sqlite"), true};
         },
         "Ya existe el archivo"},
        {"a dangling link at the demo path, by the host",
         [](const QString& root) {
             const QString own = makeFolder(root, "propia", 0700);
             makeFolder(root, "otra", 0700);
             EXPECT_TRUE(QFile::link(QDir(root).filePath("otra/robada.sqlite"), QDir(own).filePath("demo.sqlite")));
             return Prepared{QDir(own).filePath("demo.sqlite")};
         },
         "Ya existe el archivo"},
        {"a demo folder others may write",
         [](const QString& root) { return Prepared{QDir(makeFolder(root, "abierta", 0777)).filePath("demo.sqlite")}; },
         "Otros usuarios pueden modificar la carpeta"},
        {"a demo folder its group may write",
         [](const QString& root) { return Prepared{QDir(makeFolder(root, "grupo", 0770)).filePath("demo.sqlite")}; },
         "Otros usuarios pueden modificar la carpeta"},
        {"an existing demo database in a folder others may write",
         [](const QString& root) {
             const QString folder = makeFolder(root, "vieja", 0700);
             const QString database = QDir(folder).filePath("demo.sqlite");
             EXPECT_EQ(runProgram(QStringLiteral(ZELVAR_DB_PATH), {"--server", database, "--movements", "5"}).exitCode, 0);
             ::chmod(folder.toLocal8Bit().constData(), 0757);
             return Prepared{database};
         },
         "Otros usuarios pueden modificar la carpeta"},
        {"a database shared with a group in a folder of the user's only",
         [](const QString& root) {
             return Prepared{QDir(makeFolder(root, "privada", 0700)).filePath("demo.sqlite"), true, {"--group", groupToShare()}};
         },
         "debe ser del grupo"},
        {"a folder others may write on the way to a folder of the user's own",
         [](const QString& root) {
             const QString open = makeFolder(root, "abierta", 0777);
             makeFolder(root, "abierta/propia", 0700);
             return Prepared{QDir(open).filePath("propia/demo.sqlite"), true};
         },
         "Otros usuarios pueden modificar la carpeta [^ ]*/abierta, en el camino a la base de datos"},
        {"a database shared with a group that does not exist",
         [](const QString& root) {
             return Prepared{QDir(makeFolder(root, "privada", 0700)).filePath("demo.sqlite"), true, {"--group", "sin-tal-grupo"}};
         },
         "No existe el grupo sin-tal-grupo"},
    });
}

// Another local user, nobody, plants with ln -s and chown: a dangling link
// at the demo path in a shared folder aimed at a file of the clerk's, a link
// in a shared folder standing for the demo folder and reaching their own, a
// demo folder that is theirs or in a folder of theirs, and links in a shared
// folder on the way to a folder of the clerk's.
TEST(DatabaseFilesTest, ADemoDatabaseIsNeverMadeThroughAnotherUsersLinkOrInTheirFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can act as another user (runuser, chown); CI runs as root";
    expectRefused({
        {"another user's dangling link at the demo path in a shared folder",
         [](const QString& root) {
             const QString shared = makeFolder(root, "compartida", 01777);
             makeFolder(root, "propia", 0700);
             EXPECT_TRUE(asNobody({"ln", "-s", QDir(root).filePath("propia/robada.sqlite"), QDir(shared).filePath("demo.sqlite")}));
             return Prepared{QDir(shared).filePath("demo.sqlite"), true};
         },
         "Otros usuarios pueden modificar la carpeta"},
        {"another user's link as the demo folder, in a shared folder",
         [](const QString& root) {
             const QString shared = makeFolder(root, "compartida", 01777);
             const QString theirs = makeFolder(root, "ajena", 0755);
             EXPECT_TRUE(giveToNobody(theirs));
             EXPECT_TRUE(asNobody({"ln", "-s", theirs, QDir(shared).filePath("zelvar")}));
             return Prepared{QDir(shared).filePath("zelvar/demo.sqlite")};
         },
         // Refused at the link, before the folder's owner is looked at.
         "enlace simbólico de otro usuario en una carpeta compartida"},
        {"a demo folder of another user",
         [](const QString& root) {
             const QString theirs = makeFolder(root, "ajena", 0755);
             EXPECT_TRUE(giveToNobody(theirs));
             return Prepared{QDir(theirs).filePath("demo.sqlite"), true};
         },
         "es de otro usuario"},
        // The machine may let the kernel follow these (fs.protected_symlinks
        // 0), and the folder reached is the clerk's own.
        {"another user's link in a shared folder aimed at a folder of the user's, by zelvar-db",
         [](const QString& root) {
             const QString shared = makeFolder(root, "compartida", 01777);
             const QString own = makeFolder(root, "propia", 0700);
             EXPECT_TRUE(asNobody({"ln", "-s", own, QDir(shared).filePath("enlace")}));
             return Prepared{QDir(shared).filePath("enlace/demo.sqlite"), true};
         },
         "enlace simbólico de otro usuario en una carpeta compartida"},
        {"a folder of the user's in another user's folder, by the host",
         [](const QString& root) {
             const QString theirs = makeFolder(root, "ajena", 0755);
             makeFolder(root, "ajena/propia", 0700);
             EXPECT_TRUE(giveToNobody(theirs));
             return Prepared{QDir(theirs).filePath("propia/demo.sqlite")};
         },
         "[^ ]*/ajena, en el camino a la base de datos, es de otro usuario"},
        {"another user's link in a shared folder above the demo folder to be made, by the host",
         [](const QString& root) {
             const QString shared = makeFolder(root, "compartida", 01777);
             const QString own = makeFolder(root, "propia", 0700);
             EXPECT_TRUE(asNobody({"ln", "-s", own, QDir(shared).filePath("datos")}));
             return Prepared{QDir(shared).filePath("datos/zelvar/demo.sqlite")};
         },
         "enlace simbólico de otro usuario en una carpeta compartida"},
    });
}

// zelvar-db --group run by a user who is not in that group: refused before
// any folder is made (the group could not be given to it), naming the group.
TEST(DatabaseFilesTest, AGroupTheUserIsNotInIsRefusedBeforeAnythingIsMade)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can act as another user (runuser, chown); CI runs as root";
    QTemporaryDir root;
    ::chmod(root.path().toLocal8Bit().constData(), 0755);
    const QString folder = makeFolder(root.path(), "de-nobody", 0700);
    ASSERT_TRUE(giveToNobody(folder));
    const reliability::ProgramsForPlainUser programs(QFileInfo(QStringLiteral(ZELVAR_DB_PATH)).path());
    const Finished run = runProgram(QStringLiteral("runuser"), {"-u", "nobody", "--", programs.db(), "--server",
                                                                QDir(folder).filePath("nueva/datos/demo.sqlite"),
                                                                "--movements", "5", "--group", "root"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.output.contains(QStringLiteral("No pertenece al grupo root"))) << run.output.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList());
}

// A build in a folder only root may enter (a clone in root's home): the
// programs a test runs as a plain user are copies that user can start.
TEST(DatabaseFilesTest, APlainUserStartsTheProgramsOfABuildOnlyRootCanEnter)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can act as another user (runuser); CI runs as root";
    QTemporaryDir closed;
    ASSERT_EQ(::chmod(QFile::encodeName(closed.path()).constData(), 0700), 0);
    const QString build = makeFolder(closed.path(), "build", 0755);
    const QDir programs = QFileInfo(QStringLiteral(ZELVAR_DB_PATH)).dir();
    for (const QString& name : programs.entryList({"zelvar-host", "zelvar-db", "CNmDmovs.odzl", "lib*.so.1"}, QDir::Files))
        ASSERT_TRUE(QFile::copy(programs.filePath(name), QDir(build).filePath(name))) << name.toStdString();
    const Finished barred = runProgram(QStringLiteral("runuser"), {"-u", "nobody", "--", QDir(build).filePath("zelvar-db"), "--version"});
    ASSERT_NE(barred.exitCode, 0) << "the closed folder let the plain user in: " << barred.output.toStdString();
    const reliability::ProgramsForPlainUser copies(build);
    for (const QString& program : {copies.db(), copies.host()}) {
        const Finished run = runProgram(QStringLiteral("runuser"), {"-u", "nobody", "--", program, "--version"});
        EXPECT_EQ(run.exitCode, 0) << program.toStdString() << ": " << run.output.toStdString();
        EXPECT_TRUE(run.output.startsWith(QFileInfo(program).fileName() + ' ')) << run.output.toStdString();
    }
}

// Where the demo database is looked for when the environment says little:
// without an absolute HOME the account's own home (Qt would answer the root
// folder, where root's program would make /.local), a relative
// XDG_DATA_HOME ignored as the XDG rules say, an absolute one used.
TEST(DatabaseFilesTest, TheDemoDatabaseIsLookedForInTheUsersOwnHome)
{
    const passwd* account = ::getpwuid(::geteuid());
    ASSERT_NE(account, nullptr);
    const QString accountHome = QFile::decodeName(account->pw_dir);
    const char* const kSettings[] = {"HOME", "XDG_DATA_HOME", "ZELVAR_DEMO_DB"};
    QMap<QByteArray, std::optional<QByteArray>> saved;
    for (const char* setting : kSettings)
        saved[setting] = qEnvironmentVariableIsSet(setting) ? std::optional(qgetenv(setting)) : std::nullopt;
    const std::optional<QByteArray> unset;
    const struct {
        std::optional<QByteArray> home;
        std::optional<QByteArray> dataHome;
        QString expected;
    } cases[] = {
        {unset, unset, accountHome + "/.local/share/zelvar/demo.sqlite"},
        {QByteArray(""), unset, accountHome + "/.local/share/zelvar/demo.sqlite"},
        {QByteArray("relativa"), QByteArray(""), accountHome + "/.local/share/zelvar/demo.sqlite"},
        {QByteArray("/casa/ana"), unset, "/casa/ana/.local/share/zelvar/demo.sqlite"},
        {QByteArray("/casa/ana"), QByteArray("datos"), "/casa/ana/.local/share/zelvar/demo.sqlite"},
        {QByteArray("/casa/ana"), QByteArray("/datos/ana"), "/datos/ana/zelvar/demo.sqlite"},
    };
    const auto set = [](const char* name, const std::optional<QByteArray>& value) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    };
    qunsetenv("ZELVAR_DEMO_DB");
    for (const auto& kind : cases) {
        set("HOME", kind.home);
        set("XDG_DATA_HOME", kind.dataHome);
        EXPECT_EQ(appserver::demoDatabasePath(), kind.expected)
            << "HOME " << kind.home.value_or("(unset)").toStdString() << ", XDG_DATA_HOME "
            << kind.dataHome.value_or("(unset)").toStdString();
    }
    for (const char* setting : kSettings)
        set(setting, saved[setting]);
}

} // namespace
