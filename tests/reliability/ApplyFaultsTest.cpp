// The database goes away under a clerk with posted changes: the SQLite file
// removed, made read-only, or locked by another process; the PostgreSQL
// server stopped in the middle of an apply. Each time the clerk gets a
// message, the changes stay in the log, none of them is in the database,
// and the apply after recovery writes each of them exactly once.
#include "platform/rtl/Exception.h"
#include "tests/platform/appserver/BackendTargets.h"
#include "tests/reliability/CaseCount.h"
#include "tests/reliability/ChildClerk.h"
#include "tests/reliability/ClerkSession.h"
#include "tests/reliability/PlainUser.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace servertest;
using reliability::BatchInDatabase;

namespace {

constexpr int kEdits = 2;
constexpr int kInserts = 3;

class ApplyFaultsTest : public testing::Test {
protected:
    enum class When { BeforeApply, BeforeSignIn };

    // Posts the batch, breaks the database, applies, mends it, applies again.
    void survives(const QString& target, const std::function<void()>& breakIt, const std::function<void()>& mendIt,
                  int busyTimeoutMs = 5000, When when = When::BeforeApply)
    {
        reliability::CaseCount cases;
        if (when == When::BeforeSignIn)
            breakIt();
        reliability::ClerkSession clerk(target, kPassword, busyTimeoutMs);
        const auto movements = clerk.movements();
        reliability::postBatch(*movements, QStringLiteral("FALLA"), kEdits, kInserts);
        if (when == When::BeforeApply)
            breakIt();
        QString message;
        try {
            movements->ApplyUpdates(0);
        } catch (const rtl::Exception& error) {
            message = error.message();
        }
        mendIt();
        EXPECT_TRUE(cases.count(!message.isEmpty())) << "the apply went through the fault";
        EXPECT_TRUE(cases.count(movements->ChangeCount() == kEdits + kInserts)) << message.toStdString();
        // A session of its own each time: SQLite shares a file's state
        // between the connections of one process.
        const auto inDatabase = [&] {
            reliability::ClerkSession auditor(target, kPassword);
            return reliability::batchInDatabase(auditor, QStringLiteral("FALLA"));
        };
        EXPECT_TRUE(cases.count(inDatabase() == BatchInDatabase{})) << "half applied: " << message.toStdString();
        EXPECT_TRUE(cases.count(movements->ApplyUpdates(0) == 0));
        EXPECT_TRUE(cases.count(movements->ChangeCount() == 0));
        EXPECT_TRUE(cases.count(inDatabase() == BatchInDatabase{kEdits, kInserts}));
    }

    QString freshSqlite() { return Targets::shared().fresh(Kind::Sqlite, 20).clerk; }
};

TEST_F(ApplyFaultsTest, TheSqliteFileRemoved)
{
    const QString path = freshSqlite();
    const QStringList files{path, path + QStringLiteral("-wal")};
    survives(path, [&] {
        for (const QString& file : files) {
            QFile::remove(file + QStringLiteral(".copia"));
            if (QFile::exists(file)) {
                ASSERT_TRUE(QFile::copy(file, file + QStringLiteral(".copia")));
            }
            QFile::remove(file);
        }
    }, [&] {
        for (const QString& file : files)
            QFile::rename(file + QStringLiteral(".copia"), file);
    });
}

TEST_F(ApplyFaultsTest, TheSqliteFileLockedByAnotherProcess)
{
    const QString path = freshSqlite();
    reliability::ChildClerk other({QStringLiteral("lock"), path}, QString());
    ASSERT_EQ(other.nextLine(), QStringLiteral("bloqueado"));
    survives(path, [] {}, [&] {
        other.closeInput();
        other.process().waitForFinished(10000);
    }, 200);
}

TEST_F(ApplyFaultsTest, TheSqliteFileMadeReadOnly)
{
    const QString path = freshSqlite();
    const QString folder = QFileInfo(path).absolutePath();
    // The folder may be written (SQLite keeps its WAL index beside the
    // file); the file itself is read-only when the clerk signs in. An open
    // file stays writable whatever its permissions become later.
    ::chmod(folder.toLocal8Bit().constData(), 0777);
    const QStringList files{path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")};
    reliability::PlainUser clerk(files);
    // SQLite makes its WAL files with the permissions the file has then, so
    // giving write access back means to all three.
    survives(path, [&] { ::chmod(path.toLocal8Bit().constData(), 0444); }, [&] {
        for (const QString& file : files)
            ::chmod(file.toLocal8Bit().constData(), 0644);
    }, 5000, When::BeforeSignIn);
}

TEST_F(ApplyFaultsTest, ThePostgresServerStoppedInTheMiddleOfAnApply)
{
    const Targets::Target target = Targets::shared().fresh(Kind::Postgres, 20);
    PgCluster& cluster = Targets::shared().pg();
    // The last new movement waits, so that the stop lands inside the apply.
    const auto admin = db::openWriter(target.admin, false);
    admin->script(QStringLiteral(
        "CREATE FUNCTION zelvar_lento() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF NEW.MOV_REFE = 'FALLA-%1' THEN PERFORM pg_sleep(3); END IF; RETURN NEW; END $$;"
        "CREATE TRIGGER zelvar_lento BEFORE INSERT ON NM_DMOVS FOR EACH ROW EXECUTE FUNCTION zelvar_lento();")
                      .arg(kInserts - 1));
    std::thread stopper;
    survives(target.clerk, [&] {
        stopper = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            EXPECT_EQ(cluster.stop(), QString());
        });
    }, [&] {
        stopper.join();
        ASSERT_EQ(cluster.start(), QString());
        db::openWriter(target.admin, false)->script(QStringLiteral("DROP TRIGGER zelvar_lento ON NM_DMOVS"));
    });
}

} // namespace
