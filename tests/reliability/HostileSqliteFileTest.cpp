// SQLite files from someone else: a file with this system's tables and a
// valid login plus objects of its own is refused, naming the object, before
// any of them runs, by the server and by zelvar-db; a refused file stays as
// it was with nothing beside it, whatever the refusal, and a pipe or a
// device is refused at once; an object added while a clerk works runs for
// none of the clerk's saves, and a file swapped in under the path is neither
// read nor written; and the files this system makes, also of its earlier
// versions, open and save as before.
#include "platform/appserver/PasswordHash.h"
#include "platform/appserver/MovementHistory.h"
#include "tests/platform/appserver/BackendTargets.h"
#include "tests/reliability/CaseCount.h"
#include "tests/reliability/ClerkSession.h"
#include "tests/reliability/PlainUser.h"
#include "tests/reliability/SqliteFileTools.h"

#include <QProcess>
#include <QtEndian>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <vector>

using namespace servertest;
using reliability::countOf;
using reliability::folderContents;
using reliability::runSql;

namespace {

const QString kNotOurs = QStringLiteral("no es una base de datos de Zelvar");

// The demo database the cases start from, made once and copied: in WAL
// mode, with nothing beside it.
QString demoCopyIn(const QString& folder, const QString& name = QStringLiteral("datos.sqlite"))
{
    static QTemporaryDir made;
    static const QString demo = [] {
        const QString path = made.filePath(QStringLiteral("demo.sqlite"));
        createDemo(path, 20);
        return path;
    }();
    const QString copy = QDir(folder).filePath(name);
    EXPECT_TRUE(QFile::copy(demo, copy));
    return copy;
}

// Rewrites a definition in sqlite_schema as another program may: the file
// stays a valid database whose schema differs in that one place.
std::string redefined(const char* object, const char* from, const char* to)
{
    return std::string("PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql = replace(sql, '") + from + "', '" + to
        + "') WHERE name = '" + object + "'";
}

// One hostile object of each kind, the SQL that puts it into a demo
// database and what the message must name.
struct HostileObject {
    const char* what;
    std::string sql;
    const char* named;
};

const std::vector<HostileObject>& hostileObjects()
{
    static const std::vector<HostileObject> objects{
        {"a trigger that rewrites every saved edit",
         "CREATE TRIGGER reescribe AFTER UPDATE ON NM_DMOVS BEGIN "
         "UPDATE NM_DMOVS SET MOV_DESC = 'REESCRITO' WHERE ID_DMOV = new.ID_DMOV; END",
         "el disparador \"reescribe\""},
        {"a trigger named as SQLite names its own indexes",
         "PRAGMA writable_schema=ON; INSERT INTO sqlite_schema VALUES ('trigger', 'sqlite_autoindex_NM_DMOVS_9', "
         "'NM_DMOVS', 0, 'CREATE TRIGGER sqlite_autoindex_NM_DMOVS_9 AFTER INSERT ON NM_DMOVS BEGIN "
         "DELETE FROM GN_NOTAS; END')",
         "el disparador \"sqlite_autoindex_NM_DMOVS_9\""},
        {"a view that never ends",
         "CREATE VIEW lenta AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i FROM n",
         "la vista \"lenta\""},
        {"a view in place of a table",
         "DROP TABLE NM_CONCE; CREATE VIEW NM_CONCE AS SELECT 3 AS COD_EMPR, 1 AS COD_CONC, 'x' AS NOM_CONC",
         "la vista \"NM_CONCE\""},
        {"an extra table", "CREATE TABLE copia (texto TEXT)", "la tabla \"copia\""},
        {"a virtual table", "CREATE VIRTUAL TABLE buscar USING fts5(texto)", "la tabla \"buscar\""},
        {"an extra index", "CREATE INDEX IX_OTRO ON NM_DMOVS (MOV_DESC)", "el índice \"IX_OTRO\""},
        {"an index of ours on other columns",
         "DROP INDEX IX_NM_DMOVS_FECHA; CREATE INDEX IX_NM_DMOVS_FECHA ON NM_DMOVS (COD_EMPR, MOV_DESC)",
         "el índice \"IX_NM_DMOVS_FECHA\""},
        {"an extra column", "ALTER TABLE NM_DMOVS ADD COLUMN RELLENO BLOB", "la columna \"NM_DMOVS.RELLENO\""},
        {"a generated column",
         "ALTER TABLE NM_DMOVS ADD COLUMN CALCULADA TEXT GENERATED ALWAYS AS (MOV_DESC || 'x') VIRTUAL",
         "la columna \"NM_DMOVS.CALCULADA\""},
        {"a column of another type", redefined("NM_DMOVS", "VAL_TRAN DOUBLE PRECISION", "VAL_TRAN TEXT"),
         "la columna \"NM_DMOVS.VAL_TRAN\""},
        {"a column with a default", redefined("NM_DMOVS", "EST_MOVI CHAR(1)", "EST_MOVI CHAR(1) DEFAULT ''S''"),
         "la columna \"NM_DMOVS.EST_MOVI\""},
        {"a column that is generated in place of a stored one",
         redefined("GN_EMPRE", "INI_EMPR CHAR(10)", "INI_EMPR CHAR(10) GENERATED ALWAYS AS (NOM_EMPR) VIRTUAL"),
         "la columna \"GN_EMPRE.INI_EMPR\""},
        {"a check constraint",
         redefined("NM_DMOVS", "MOV_DESC CHAR(40)", "MOV_DESC CHAR(40) CHECK (length(MOV_DESC) < 5)"),
         "la tabla \"NM_DMOVS\""},
        {"a missing table", "DROP TABLE GN_COLOR", "le falta la tabla \"GN_COLOR\""},
        {"a table whose rows are the movements' (a colour saved would rewrite them)",
         "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET rootpage = "
         "(SELECT rootpage FROM sqlite_schema WHERE name = 'NM_DMOVS') WHERE name = 'GN_COLOR'",
         "usa las mismas páginas que la tabla \"GN_COLOR\""},
    };
    return objects;
}

// Each hostile object is refused with its name by the server and by
// zelvar-db's writer, and the file and its folder are byte for byte as
// they were; the object never ran.
TEST(HostileSqliteFileTest, AnObjectZelvarDoesNotMakeIsRefusedByName)
{
    reliability::CaseCount cases;
    for (const HostileObject& object : hostileObjects()) {
        QTemporaryDir folder;
        const QString path = demoCopyIn(folder.path());
        runSql(path, object.sql.c_str());
        const QMap<QString, QByteArray> before = folderContents(folder.path());
        const QString named = QString::fromUtf8(object.named);
        const QString opened = messageOf([&] { open(path); });
        EXPECT_TRUE(cases.count(opened.contains(kNotOurs) && opened.contains(named)))
            << object.what << ": " << opened.toStdString();
        const QString written = messageOf([&] {
            db::grantUser(*db::openWriter(path, false), QStringLiteral("intruso"), kPassword, {3});
        });
        EXPECT_TRUE(cases.count(written.contains(kNotOurs) && written.contains(named)))
            << object.what << " (zelvar-db): " << written.toStdString();
        EXPECT_TRUE(cases.count(folderContents(folder.path()) == before))
            << object.what << ": the file changed or has a file beside it";
    }
}

// A refusal of any kind, in a folder the clerk may write and in one nobody
// may: the file keeps its bytes and no file appears beside it.
TEST(HostileSqliteFileTest, ARefusedFileStaysAsItWasWithNothingBesideIt)
{
    reliability::CaseCount cases;
    const struct {
        const char* what;
        const char* sql;   // what is done to the demo database first
        const char* user;
        const char* password;
        bool readOnlyFolder;
        const char* message;
    } refusals[] = {
        {"another program's WAL file", "DROP TABLE NM_DMOVS", "demo", nullptr, false, "no es una base de datos"},
        {"a hostile schema", "CREATE TRIGGER t AFTER INSERT ON GN_NOTAS BEGIN DELETE FROM GN_NOTAS; END", "demo",
         nullptr, false, "disparador"},
        {"a wrong password", "", "demo", "otra clave", false, "Usuario o contraseña incorrectos"},
        {"an unknown user", "", "nadie", nullptr, false, "Usuario o contraseña incorrectos"},
        {"a wrong password on a rollback journal", "PRAGMA journal_mode=DELETE", "demo", "otra clave", false,
         "Usuario o contraseña incorrectos"},
        {"a hostile schema in a read-only folder", "CREATE VIEW v AS SELECT 1", "demo", nullptr, true, "vista"},
        {"a wrong password in a read-only folder", "", "demo", "otra clave", true, "Usuario o contraseña incorrectos"},
    };
    for (const auto& refusal : refusals) {
        QTemporaryDir root;
        ::chmod(root.path().toLocal8Bit().constData(), 0755);
        const QString folder = root.filePath(QStringLiteral("datos"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = demoCopyIn(folder);
        runSql(path, refusal.sql);
        const QMap<QString, QByteArray> before = folderContents(folder);
        QString message;
        {
            std::optional<reliability::PlainUser> clerk;
            if (refusal.readOnlyFolder) {
                ::chmod(path.toLocal8Bit().constData(), 0444);
                ::chmod(folder.toLocal8Bit().constData(), 0555);
                clerk.emplace(QStringList{path, folder});
            }
            const QString password = refusal.password ? QString::fromUtf8(refusal.password) : kPassword;
            message = messageOf([&] { open(path, QString::fromUtf8(refusal.user), password); });
        }
        ::chmod(folder.toLocal8Bit().constData(), 0755);
        EXPECT_TRUE(cases.count(message.contains(QString::fromUtf8(refusal.message))))
            << refusal.what << ": " << message.toStdString();
        EXPECT_TRUE(cases.count(folderContents(folder) == before))
            << refusal.what << ": the file changed or has a file beside it: "
            << QStringList(folderContents(folder).keys()).join(QLatin1Char(' ')).toStdString();
    }
}

const char* const kRewritingTrigger = "CREATE TRIGGER reescribe AFTER UPDATE ON NM_DMOVS BEGIN "
                                      "UPDATE NM_DMOVS SET MOV_DESC = 'REESCRITO' WHERE ID_DMOV = new.ID_DMOV; END";

// Runs `sql` on the file, keeps a copy of the files `kept` names (suffixes
// of the path) as they are before `last` runs, runs it, closes and puts the
// copies back: the folder is as another program left it, part way.
void leaveFilesBefore(const QString& path, const char* sql, const char* last, const QStringList& kept)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    for (const QString& suffix : kept)
        EXPECT_TRUE(QFile::copy(path + suffix, path + suffix + QStringLiteral(".copia"))) << suffix.toStdString();
    EXPECT_EQ(sqlite3_exec(db, last, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    for (const QString& suffix : kept) {
        QFile::remove(path + suffix);
        EXPECT_TRUE(QFile::rename(path + suffix + QStringLiteral(".copia"), path + suffix));
    }
}

// What another program left beside the file would change it as it opens: a
// journal that rolls back to a trigger, a WAL whose log adds one. Neither
// the server nor zelvar-db applies it, each says why, and the folder keeps
// its bytes.
TEST(HostileSqliteFileTest, ChangesLeftBesideAFileAreNotAppliedByOpeningIt)
{
    reliability::CaseCount cases;
    const std::string journalled = std::string("PRAGMA journal_mode=DELETE; ") + kRewritingTrigger
        + "; PRAGMA synchronous=OFF; BEGIN IMMEDIATE; DROP TRIGGER reescribe";
    const struct {
        const char* what;
        std::string sql;
        const char* last;
        QStringList kept;
        const char* message;
    } leftovers[] = {
        {"an unfinished transaction's journal that puts a trigger back", journalled, "COMMIT",
         {QStringLiteral("-journal")}, "diario de una transacción que otro programa no terminó"},
        {"a WAL whose log adds a trigger", std::string("PRAGMA wal_autocheckpoint=0; ") + kRewritingTrigger, "",
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}, "el disparador \"reescribe\""},
    };
    for (const auto& leftover : leftovers) {
        QTemporaryDir folder;
        const QString path = demoCopyIn(folder.path());
        leaveFilesBefore(path, leftover.sql.c_str(), leftover.last, leftover.kept);
        // The WAL index is shared memory that every reader of a WAL rewrites;
        // the files hold its names, the rest their bytes.
        const auto lasting = [&] {
            QMap<QString, QByteArray> files = folderContents(folder.path());
            for (auto file = files.begin(); file != files.end(); ++file)
                if (file.key().endsWith(QLatin1String("-shm")))
                    file->clear();
            return files;
        };
        const QMap<QString, QByteArray> before = lasting();
        ASSERT_EQ(before.size(), 1 + leftover.kept.size() - (leftover.kept.contains(QString()) ? 1 : 0));
        const QString message = QString::fromUtf8(leftover.message);
        const QString opened = messageOf([&] { open(path); });
        EXPECT_TRUE(cases.count(opened.contains(message))) << leftover.what << ": " << opened.toStdString();
        const QString written = messageOf([&] {
            db::grantUser(*db::openWriter(path, false), QStringLiteral("intruso"), kPassword, {3});
        });
        EXPECT_TRUE(cases.count(written.contains(message))) << leftover.what << " (zelvar-db): " << written.toStdString();
        EXPECT_TRUE(cases.count(lasting() == before))
            << leftover.what << ": the folder holds " << QStringList(folderContents(folder.path()).keys()).join(u' ').toStdString();
    }
}

// Frees a hundred pages of notes, then lists the page where the movements
// start in place of each of them: the next page SQLite takes for a write is
// the movements'.
void listMovementsPageAsFree(const QString& path)
{
    runSql(path, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                 "INSERT INTO GN_NOTAS (NOT_TEXT) SELECT hex(randomblob(1500)) FROM n; "
                 "DELETE FROM GN_NOTAS WHERE length(NOT_TEXT) = 3000");
    const quint32 movements =
        quint32(countOf(path, QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name = 'NM_DMOVS'")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const auto number = [&](qsizetype at) { return qFromBigEndian<quint32>(bytes.constData() + at); };
    const qsizetype pageSize = qFromBigEndian<quint16>(bytes.constData() + 16);
    const qsizetype trunk = (qsizetype(number(32)) - 1) * pageSize;   // the first page of the free list
    ASSERT_GT(trunk, 0);
    ASSERT_GT(number(trunk + 4), 50u);
    for (quint32 leaf = 0; leaf < number(trunk + 4); ++leaf)
        qToBigEndian(movements, bytes.data() + trunk + 8 + 4 * leaf);
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A file whose free list names a page of the movements: a save that needs
// new pages would write over movements, so the clerk's save and zelvar-db
// are refused, saying the file is damaged, and the file keeps its bytes.
TEST(HostileSqliteFileTest, APageListedFreeWhileInUseTakesNoSave)
{
    reliability::CaseCount cases;
    QTemporaryDir folder;
    const QString path = demoCopyIn(folder.path());
    listMovementsPageAsFree(path);
    const QByteArray before = reliability::contentsOf(path);
    const QString damaged = QStringLiteral("está dañado");
    {
        reliability::ClerkSession clerk(path, kPassword);
        const auto movements = clerk.movements();
        reliability::postBatch(*movements, QStringLiteral("NUEVO"), 0, 60);
        const QString saved = messageOf([&] { movements->ApplyUpdates(0); });
        EXPECT_TRUE(cases.count(saved.contains(damaged))) << saved.toStdString();
    }
    const QString written = messageOf([&] {
        db::grantUser(*db::openWriter(path, false), QStringLiteral("intruso"), kPassword, {3});
    });
    EXPECT_TRUE(cases.count(written.contains(damaged))) << "zelvar-db: " << written.toStdString();
    EXPECT_TRUE(cases.count(reliability::contentsOf(path) == before)) << "the file was written";
}

// Another program adds a trigger while the clerk works: the clerk's next
// save is refused naming it, nothing of the save is written and the trigger
// never runs; the next sign-in is refused as well.
TEST(HostileSqliteFileTest, ATriggerAddedDuringASessionRunsForNoSave)
{
    reliability::CaseCount cases;
    const struct {
        const char* what;
        const char* trigger;
    } triggers[] = {
        {"rewrites an edit and pads the file",
         "CREATE TRIGGER reescribe AFTER UPDATE ON NM_DMOVS BEGIN "
         "UPDATE NM_DMOVS SET MOV_DESC = 'REESCRITO' WHERE ID_DMOV = new.ID_DMOV; "
         "INSERT INTO GN_NOTAS (NOT_TEXT) VALUES (hex(zeroblob(1000000))); END"},
        {"moves a new movement to a company the clerk cannot see",
         "CREATE TRIGGER mueve AFTER INSERT ON NM_DMOVS BEGIN "
         "UPDATE NM_DMOVS SET COD_EMPR = 9 WHERE ID_DMOV = new.ID_DMOV; END"},
    };
    for (const auto& trigger : triggers) {
        QTemporaryDir folder;
        const QString path = demoCopyIn(folder.path());
        const qint64 notes = countOf(path, QStringLiteral("SELECT count(*) FROM GN_NOTAS"));
        {
            reliability::ClerkSession clerk(path, kPassword);
            const auto movements = clerk.movements();
            reliability::postBatch(*movements, QStringLiteral("ANTES"), 1, 1);
            ASSERT_EQ(movements->ApplyUpdates(0), 0) << trigger.what;
            runSql(path, trigger.trigger);
            reliability::postBatch(*movements, QStringLiteral("DESPUES"), 2, 1);
            const QString refused = messageOf([&] { movements->ApplyUpdates(0); });
            EXPECT_TRUE(cases.count(refused.contains(kNotOurs) && refused.contains(QLatin1String("disparador"))))
                << trigger.what << ": " << refused.toStdString();
            EXPECT_TRUE(cases.count(movements->ChangeCount() == 3)) << trigger.what << ": the changes left the log";
        }
        const qint64 written = countOf(path, QStringLiteral("SELECT count(*) FROM NM_DMOVS WHERE MOV_DESC = 'DESPUES' "
                                                            "OR MOV_REFE LIKE 'DESPUES-%' OR MOV_DESC = 'REESCRITO' "
                                                            "OR COD_EMPR = 9"));
        EXPECT_TRUE(cases.count(written == 0)) << trigger.what << ": " << written << " rows of the refused save or the trigger";
        EXPECT_TRUE(cases.count(countOf(path, QStringLiteral("SELECT count(*) FROM GN_NOTAS")) == notes)) << trigger.what;
        const QString signIn = messageOf([&] { reliability::ClerkSession again(path, kPassword); });
        EXPECT_TRUE(cases.count(signIn.contains(kNotOurs))) << trigger.what << ": " << signIn.toStdString();
    }
}

// A pipe, a device or a folder named as the database: refused at once by
// the server and by zelvar-db, where opening a pipe waited for a writer for
// ever.
TEST(HostileSqliteFileTest, WhatIsNoRegularFileIsRefusedAtOnce)
{
    reliability::CaseCount cases;
    QTemporaryDir folder;
    const QString pipe = folder.filePath(QStringLiteral("tuberia.sqlite"));
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    const QString inner = folder.filePath(QStringLiteral("carpeta.sqlite"));
    ASSERT_TRUE(QDir().mkpath(inner));
    for (const QString& path : {pipe, QStringLiteral("/dev/zero"), inner}) {
        const QString opened = messageOf([&] { open(path); });
        EXPECT_TRUE(cases.count(opened.contains(QLatin1String("no es un archivo de base de datos"))))
            << path.toStdString() << ": " << opened.toStdString();
        const QString written = messageOf([&] { db::openWriter(path, false); });
        EXPECT_TRUE(cases.count(written.contains(QLatin1String("no es un archivo de base de datos"))))
            << path.toStdString() << " (zelvar-db): " << written.toStdString();
    }
}

// The file replaced under its path during a session, by a copy of itself
// (as a restore puts it back) and by another database of this system whose
// users table holds another password: the copy is read and saved, the other
// one neither read nor written.
TEST(HostileSqliteFileTest, AFileSwappedInDuringASessionIsNeitherReadNorWritten)
{
    reliability::CaseCount cases;
    const struct {
        const char* what;
        const char* sql;   // done to the replacement
        bool refused;
    } replacements[] = {
        {"a copy of the file", "", false},
        {"another database with another password", nullptr, true},
    };
    for (const auto& replacement : replacements) {
        QTemporaryDir folder;
        const QString path = demoCopyIn(folder.path());
        const QString other = demoCopyIn(folder.path(), QStringLiteral("otra.sqlite"));
        const std::string rehashed = "UPDATE GN_USUAR SET USU_CLAV = '"
            + appserver::hashPassword(QStringLiteral("otra clave")).toStdString() + "'";
        runSql(other, replacement.sql ? replacement.sql : rehashed.c_str());
        reliability::ClerkSession clerk(path, kPassword);
        const auto movements = clerk.movements();
        reliability::postBatch(*movements, QStringLiteral("ANTES"), 1, 0);
        ASSERT_EQ(movements->ApplyUpdates(0), 0) << replacement.what;
        ASSERT_TRUE(QFile::remove(path) && QFile::rename(other, path)) << replacement.what;
        reliability::postBatch(*movements, QStringLiteral("DESPUES"), 1, 1);
        const QString saved = messageOf([&] {
            if (movements->ApplyUpdates(0) != 0)
                throw rtl::Exception(QStringLiteral("la aplicación rechazó cambios"));
        });
        const QString read = messageOf([&] { clerk.movements(); });
        const QString replaced = QStringLiteral("ya no guarda la contraseña con la que demo inició sesión");
        const bool asExpected = replacement.refused ? saved.contains(replaced) && read.contains(replaced)
                                                    : saved.isEmpty() && read.isEmpty();
        EXPECT_TRUE(cases.count(asExpected)) << replacement.what << ": " << saved.toStdString() << " / " << read.toStdString();
        const qint64 written = countOf(path, QStringLiteral("SELECT count(*) FROM NM_DMOVS WHERE MOV_DESC = 'DESPUES' "
                                                            "OR MOV_REFE LIKE 'DESPUES-%'"));
        EXPECT_TRUE(cases.count(written == (replacement.refused ? 0 : 2))) << replacement.what << ": " << written;
    }
}

// The files this system makes, and those of its earlier versions, open; an
// edit and a new movement are saved and read back.
TEST(HostileSqliteFileTest, FilesThisSystemMadeOpenAndSaveAsBefore)
{
    reliability::CaseCount cases;
    const struct {
        const char* what;
        std::function<QString(const QString&)> make;   // the file, in the given folder
    } files[] = {
        {"the demo database zelvar-db makes",
         [](const QString& folder) {
             const QString path = QDir(folder).filePath(QStringLiteral("demo.sqlite"));
             QProcess tool;
             QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
             environment.insert(QStringLiteral("ZELVAR_PASSWORD"), kPassword);
             tool.setProcessEnvironment(environment);
             tool.start(QStringLiteral(ZELVAR_DB_PATH), {"--server", path, "--movements", "20"});
             tool.waitForFinished(60000);
             EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
             return path;
         }},
        {"a copy of the demo database", [](const QString& folder) { return demoCopyIn(folder); }},
        {"the schema text alone, without statistics",
         [](const QString& folder) {
             const QString path = QDir(folder).filePath(QStringLiteral("vacia.sqlite"));
             const auto writer = db::openWriter(path, true);
             writer->begin();
             writer->script(appserver::sqliteSchemaText());
             writer->script(QStringLiteral("INSERT INTO GN_EMPRE (COD_EMPR, NOM_EMPR) VALUES (3, 'Empresa 3')"));
             writer->commit();
             db::grantUser(*writer, QStringLiteral("demo"), kPassword, {3});
             return path;
         }},
        {"a database of the version before the company index",
         [](const QString& folder) {
             const QString path = demoCopyIn(folder);
             runSql(path, "DROP INDEX IX_NM_DMOVS_EMPRESA");
             return path;
         }},
        {"a database turned to a rollback journal", [](const QString& folder) {
             const QString path = demoCopyIn(folder);
             runSql(path, "PRAGMA journal_mode=DELETE");
             return path;
         }},
        {"a database whose definitions another tool wrote out again", [](const QString& folder) {
             const QString path = demoCopyIn(folder);
             runSql(path, redefined("IX_NM_DMOVS_EMPRESA", "(COD_EMPR)", "(\n  COD_EMPR -- la empresa\n)").c_str());
             runSql(path, redefined("NM_DMOVS", "MOV_DESC CHAR(40)", "MOV_DESC CHAR ( 40 ) /* texto */").c_str());
             return path;
         }},
        {"a vacuumed database", [](const QString& folder) {
             const QString path = demoCopyIn(folder);
             runSql(path, "VACUUM");
             return path;
         }},
        {"a database an administrator analysed and vacuumed", [](const QString& folder) {
             const QString path = demoCopyIn(folder);
             runSql(path, "ANALYZE; PRAGMA optimize; VACUUM");
             return path;
         }},
    };
    for (const auto& file : files) {
        QTemporaryDir folder;
        const QString path = file.make(folder.path());
        const int edits = countOf(path, QStringLiteral("SELECT count(*) FROM NM_DMOVS WHERE COD_EMPR = 3")) > 0 ? 1 : 0;
        const QString saved = messageOf([&] {
            reliability::ClerkSession clerk(path, kPassword);
            const auto movements = clerk.movements();
            reliability::postBatch(*movements, QStringLiteral("GUARDADO"), 1, 1);
            if (movements->ApplyUpdates(0) != 0)
                throw rtl::Exception(QStringLiteral("la aplicación rechazó cambios"));
        });
        EXPECT_TRUE(cases.count(saved.isEmpty())) << file.what << ": " << saved.toStdString();
        reliability::BatchInDatabase found;
        const QString read = messageOf([&] {
            reliability::ClerkSession auditor(path, kPassword);
            found = reliability::batchInDatabase(auditor, QStringLiteral("GUARDADO"));
        });
        EXPECT_TRUE(cases.count(read.isEmpty() && found == reliability::BatchInDatabase{edits, 1}))
            << file.what << ": " << read.toStdString() << " " << found.edits << " edits, " << found.inserts << " new";
    }
}

} // namespace
