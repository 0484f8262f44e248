// The SQLite file as a careless clerk and a hostile environment meet it: a
// file that is not ours is refused untouched, the database is never an
// output, a badly typed stored value is named, a read-only database is read
// and reported, and a change reaches only rows of the companies granted,
// whatever columns it carries.
#include "platform/rtl/Exception.h"
#include "tests/platform/appserver/BackendTargets.h"
#include "tests/reliability/CaseCount.h"
#include "tests/reliability/ChildClerk.h"
#include "tests/reliability/ClerkSession.h"
#include "tests/reliability/PlainUser.h"
#include "tests/reliability/SqliteFileTools.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <sys/stat.h>

using namespace servertest;
using reliability::contentsOf;
using reliability::countOf;
using reliability::runSql;

namespace {

struct HostRun {
    int exitCode;
    QString output;
};

// The host, its libraries and the module copied where any user may run
// them: the build folder may lie where only root can reach.
QString hostForEveryone()
{
    static QTemporaryDir folder;
    static QString host;
    if (host.isEmpty()) {
        ::chmod(folder.path().toLocal8Bit().constData(), 0755);
        const QDir built = QFileInfo(QStringLiteral(ZELVAR_HOST_PATH)).dir();
        for (const QFileInfo& file : built.entryInfoList({"zelvar-host", "*.so*", "*.odzl"}, QDir::Files))
            QFile::copy(file.filePath(), folder.filePath(file.fileName()));
        host = folder.filePath(QStringLiteral("zelvar-host"));
    }
    return host;
}

// `plainUser`: as root, the host runs as nobody, for whom permissions hold.
HostRun runHost(const QStringList& arguments, const QString& folder, bool plainUser = false)
{
    QStringList command{QStringLiteral(ZELVAR_HOST_PATH)};
    if (plainUser && ::geteuid() == 0)
        command = QStringList{"runuser", "-u", "nobody", "--", hostForEveryone()};
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZELVAR_PASSWORD"), kPassword);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(command.first(), command.mid(1) + arguments + QStringList{"--user", "demo", "--company", "3"});
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
}

// An empty file, a text and other programs' databases: each is refused with
// the same message and stays byte for byte as it was, with nothing beside it.
TEST(SqliteFileTest, AFileThatIsNotOursIsRefusedAndLeftAsItWas)
{
    reliability::CaseCount cases;
    QTemporaryDir folder;
    const struct {
        const char* name;
        const char* sql;   // null: the file holds `text`
        const char* text;
    } files[] = {
        {"vacio.sqlite", nullptr, ""},
        {"texto.sqlite", nullptr, "Nómina de diciembre\n"},
        {"ajena.sqlite", "CREATE TABLE notas (texto TEXT); INSERT INTO notas VALUES ('de otro programa')", nullptr},
        {"ajena-wal.sqlite", "PRAGMA journal_mode=WAL; CREATE TABLE GN_USUAR (USU_CODI TEXT, USU_CLAV TEXT)", nullptr},
    };
    for (const auto& file : files) {
        const QString path = folder.filePath(QLatin1String(file.name));
        if (file.sql) {
            runSql(path, file.sql);
        } else {
            QFile text(path);
            ASSERT_TRUE(text.open(QIODevice::WriteOnly));
            text.write(file.text);
        }
        const QByteArray before = contentsOf(path);
        const QStringList besideBefore = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        const QString message = messageOf([&] { open(path); });
        EXPECT_TRUE(cases.count(message.contains(QLatin1String("no es una base de datos de Zelvar"))))
            << file.name << ": " << message.toStdString();
        EXPECT_TRUE(cases.count(contentsOf(path) == before)) << file.name << " was changed";
        EXPECT_TRUE(cases.count(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden) == besideBefore))
            << file.name << " has a file beside it now";
    }
}

// The report's destination named as the database, however it is reached:
// refused before anything is written, and the database still signs in.
TEST(SqliteFileTest, TheDatabaseIsNeverTheReportsOutput)
{
    reliability::CaseCount cases;
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("datos.pdf"));
    createDemo(database, 10);
    ASSERT_EQ(::symlink(database.toLocal8Bit().constData(), folder.filePath(QStringLiteral("enlace.pdf")).toLocal8Bit().constData()), 0);
    ASSERT_EQ(::link(database.toLocal8Bit().constData(), folder.filePath(QStringLiteral("duro.pdf")).toLocal8Bit().constData()), 0);
    const QByteArray before = contentsOf(database);
    for (const char* output : {"datos.pdf", "./datos.pdf", "enlace.pdf", "duro.pdf", "../%1/datos.pdf"}) {
        QString destination = QString::fromLatin1(output);
        if (destination.contains(QLatin1String("%1")))
            destination = destination.arg(QFileInfo(folder.path()).fileName());
        const HostRun run = runHost({"--server", database, "--report", destination}, folder.path());
        EXPECT_TRUE(cases.count(run.exitCode != 0 && run.output.contains(QLatin1String("es la base de datos"))))
            << output << ": " << run.output.toStdString();
        EXPECT_TRUE(cases.count(contentsOf(database) == before)) << output << " overwrote the database";
    }
    EXPECT_TRUE(cases.count(messageOf([&] { open(database); }).isEmpty()));
}

// One stored value of the wrong type: the message names the movement by its
// key, the field and the value; the other companies still open.
TEST(SqliteFileTest, ABadlyTypedStoredValueIsNamedWithItsRowFieldAndValue)
{
    reliability::CaseCount cases;
    const struct {
        const char* column;
        const char* value;
    } faults[] = {{"COD_CONC", "abc"}, {"FEC_PROC", "2024-02-30"}, {"VAL_TRAN", "mil"}};
    for (const auto& fault : faults) {
        const QString path = Targets::shared().fresh(Kind::Sqlite, 20).admin;
        const qint64 id = countOf(path, QStringLiteral("SELECT max(ID_DMOV) FROM NM_DMOVS WHERE COD_EMPR = 3"));
        runSql(path, QStringLiteral("UPDATE NM_DMOVS SET %1 = '%2' WHERE ID_DMOV = %3").arg(fault.column, fault.value).arg(id)
                         .toUtf8().constData());
        reliability::ClerkSession clerk(path, kPassword);
        const QString message = messageOf([&] { clerk.movements(); });
        const bool named = message.contains(QStringLiteral("ID_DMOV = %1").arg(id)) && message.contains(QLatin1String(fault.column))
            && message.contains(QLatin1String(fault.value));
        EXPECT_TRUE(cases.count(named)) << fault.column << ": " << message.toStdString();
        EXPECT_TRUE(cases.count(messageOf([&] { clerk.movements(QStringLiteral("WHERE COD_EMPR = 5")); }).isEmpty()));
    }
}

// A database in a folder nobody may write: the movements read and the report
// is written; only saving is refused, with its own message, and the change
// stays with the clerk.
TEST(SqliteFileTest, AReadOnlyDatabaseIsReadAndReportedButNotSaved)
{
    reliability::CaseCount cases;
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("solo-lectura"));
    const QString output = root.filePath(QStringLiteral("salida"));
    ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(output));
    const QString path = QDir(folder).filePath(QStringLiteral("demo.sqlite"));
    // Made before the folders are opened to the plain user: no database is
    // made below a folder others may change.
    createDemo(path, 20);
    ::chmod(root.path().toLocal8Bit().constData(), 0777);
    ::chmod(output.toLocal8Bit().constData(), 0777);
    const qint64 rows = countOf(path, QStringLiteral("SELECT count(*) FROM NM_DMOVS WHERE COD_EMPR = 3"));
    const QByteArray before = contentsOf(path);
    ::chmod(path.toLocal8Bit().constData(), 0444);
    ::chmod(folder.toLocal8Bit().constData(), 0555);
    {
        // The database's files are its owner's only: the clerk owns them all.
        reliability::PlainUser clerk({path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm"), folder});
        reliability::ClerkSession session(path, kPassword);
        const auto movements = session.movements();
        EXPECT_TRUE(cases.count(movements->RecordCount() == rows)) << movements->RecordCount() << " of " << rows;
        movements->Edit();
        movements->FieldByName(QStringLiteral("MOV_DESC")).SetAsString(QStringLiteral("no se guarda"));
        movements->Post();
        const QString refused = messageOf([&] { movements->ApplyUpdates(0); });
        EXPECT_TRUE(cases.count(refused.contains(QLatin1String("solo lectura")))) << refused.toStdString();
        EXPECT_TRUE(cases.count(movements->ChangeCount() == 1));
    }
    const QString report = QDir(output).filePath(QStringLiteral("informe.pdf"));
    const HostRun run = runHost({"--server", path, "--report", report}, output, true);
    EXPECT_TRUE(cases.count(run.exitCode == 0 && QFileInfo(report).size() > 0)) << run.output.toStdString();
    ::chmod(folder.toLocal8Bit().constData(), 0755);
    EXPECT_TRUE(cases.count(contentsOf(path) == before));
}

// A clerk's program with its file dialog open on the database's folder while
// another program opens and closes the database: what the clerk saves
// afterwards is seen by a third process, and still after the clerk's
// program is killed.
TEST(SqliteFileTest, SavesReachTheFileWhileAFileDialogListsItsFolder)
{
    reliability::CaseCount cases;
    const QString path = Targets::shared().fresh(Kind::Sqlite, 20).clerk;
    reliability::ChildClerk desk({path}, kPassword, QStringLiteral(ZREL_DESK_PATH));
    ASSERT_EQ(desk.nextLine(), QStringLiteral("guardado ANTES")) << desk.process().readAllStandardError().toStdString();
    ASSERT_EQ(desk.nextLine(), QStringLiteral("listado"));
    {
        reliability::ChildClerk other({QStringLiteral("touch"), path}, QString());
        EXPECT_EQ(other.nextLine(), QStringLiteral("leido"));
        other.process().waitForFinished(10000);
    }
    desk.send("guardar DESPUES");
    ASSERT_EQ(desk.nextLine(), QStringLiteral("guardado DESPUES"));
    const auto saved = [&] {
        reliability::ClerkSession auditor(path, kPassword);
        return reliability::batchInDatabase(auditor, QStringLiteral("DESPUES")) == reliability::BatchInDatabase{1, 1};
    };
    EXPECT_TRUE(cases.count(saved())) << "the save after the dialog is not in the file";
    desk.process().kill();
    desk.process().waitForFinished(10000);
    EXPECT_TRUE(cases.count(saved())) << "the save was lost with the clerk's program";
}

// A dataset opened without COD_EMPR, or with another company's code in its
// original values, edits and deletes nothing of a company not granted.
class CompanyOfTheStoredRowTest : public testing::TestWithParam<Kind> {};

TEST_P(CompanyOfTheStoredRowTest, AChangeReachesOnlyRowsOfTheGrantedCompanies)
{
    reliability::CaseCount cases;
    const Targets::Target target = Targets::shared().fresh(GetParam(), 20);
    db::grantUser(*db::openWriter(target.admin, false), QStringLiteral("ana"), kPassword, {3});
    const auto administrator = open(target.clerk);
    const auto ana = open(target.clerk, QStringLiteral("ana"));
    for (const char* columns : {"ID_DMOV, MOV_DESC", "ID_DMOV, COD_EMPR, MOV_DESC"}) {
        const appserver::RowCollector foreign = read(*administrator, QStringLiteral("DtsPNmDmovs"),
            QStringLiteral("SELECT %1 FROM NM_DMOVS WHERE COD_EMPR = 5 ORDER BY ID_DMOV").arg(QLatin1String(columns)));
        ASSERT_GE(foreign.rows.size(), 2);
        Movements rows;
        for (const dataset::ColumnDesc& column : foreign.columnList)
            if (!column.rowKey)
                rows.columns << column;
        for (int i = 0; i < 2; ++i) {
            QVariantList values = foreign.rows.at(i);
            rows.keys << values.takeFirst();
            rows.values << values;
        }
        QList<dataset::ChangeResult> results;
        const QString refused = messageOf([&] {
            results = ana->applyUpdates(QStringLiteral("DtsPNmDmovs"),
                                        delta(rows, {modify(rows, 0, {{QStringLiteral("MOV_DESC"), QStringLiteral("AJENO")}}),
                                                     remove(rows, 1)}));
        });
        // PostgreSQL's row security hides the row itself: refused as changed.
        const QString expected = GetParam() == Kind::Sqlite ? QStringLiteral("empresa 5") : QString();
        for (const dataset::ChangeResult& result : std::as_const(results))
            EXPECT_TRUE(cases.count(!result.applied && !result.error.isEmpty() && result.error.contains(expected)))
                << columns << ": " << result.error.toStdString();
        EXPECT_TRUE(cases.count(!refused.isEmpty() || results.size() == 2)) << columns;
        const appserver::RowCollector after = read(*administrator, QStringLiteral("DtsPNmDmovs"),
            QStringLiteral("SELECT %1 FROM NM_DMOVS WHERE COD_EMPR = 5 ORDER BY ID_DMOV").arg(QLatin1String(columns)));
        EXPECT_TRUE(cases.count(after.rows.mid(0, 2) == foreign.rows.mid(0, 2))) << columns << ": another company's rows changed";
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, CompanyOfTheStoredRowTest, testing::Values(Kind::Sqlite, Kind::Postgres), kindName);

} // namespace
