// The SQLite backend's own faults and refusals: the file locked by another
// process, the file gone and put back, ATTACH and settings, the hashes, the
// defensive settings of every connection; and
// the columns of a statement run again, after the schema changed or with
// values of another type.
#include "tests/platform/appserver/ServerTestSupport.h"

#include "platform/rtl/Exception.h"

#include <QFile>
#include <sqlite3.h>

using namespace servertest;

namespace {

// Every test gets its own database in its own temporary folder, so a test may lock, rename or
// alter the file without disturbing another.
class SqliteBackendTest : public testing::Test {
protected:
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("demo.sqlite"));
        createDemo(path);
    }
    // Rewrites the description of the second movement (index 1). The rows are read again on each
    // call, so the original values in the delta are the present ones. A refusal of the change
    // comes back as its error text and success as an empty string, while an exception from the
    // read or the apply passes to the caller.
    QString editDescription(dataset::ServerInterface& server, const QString& text)
    {
        const Movements rows = movements(server);
        const auto result = server.applyUpdates(QStringLiteral("DtsPNmDmovs"),
                                                delta(rows, {modify(rows, 1, {{"MOV_DESC", text}})}));
        return result.at(0).applied ? QString() : result.at(0).error;
    }
    // Looks at the file through a separate SQLite connection, so it sees what was committed and
    // not what the server session holds. OFFSET 1 in ID_DMOV order is meant to be the same row as
    // index 1 in editDescription, which relies on the provider listing movements in that order.
    QString descriptionStored()
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT MOV_DESC FROM NM_DMOVS ORDER BY ID_DMOV LIMIT 1 OFFSET 1", -1, &stmt, nullptr);
        sqlite3_step(stmt);
        // The text must be copied into the QString before sqlite3_finalize, which frees the memory
        // that sqlite3_column_text points to.
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return text;
    }
    QTemporaryDir dir;
    QString path;
};

TEST_F(SqliteBackendTest, AnApplyWhileAnotherProcessLocksTheFileFailsAndLaterSucceeds)
{
    // A busy timeout of 100 ms makes the blocked apply give up quickly; with the default the test
    // would wait up to 5 seconds for a lock that is not released meanwhile.
    const auto server = open(path, QStringLiteral("demo"), kPassword, 100);
    const Movements rows = movements(*server);
    // The same delta is sent during the lock and after it, so the only difference between the two
    // attempts is the lock.
    const dataset::Delta change = delta(rows, {modify(rows, 1, {{"MOV_DESC", "TRAS EL BLOQUEO"}})});

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    // SQLite locks belong to connections, so a second connection in this process stands in for
    // another program. The open transaction keeps the write lock until the ROLLBACK below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const QString message = messageOf([&] { server->applyUpdates(QStringLiteral("DtsPNmDmovs"), change); });
    EXPECT_TRUE(message.contains(QLatin1String("bloqueada"))) << message.toStdString();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    const auto result = server->applyUpdates(QStringLiteral("DtsPNmDmovs"), change);
    EXPECT_TRUE(result.at(0).applied);
    EXPECT_EQ(descriptionStored(), QStringLiteral("TRAS EL BLOQUEO"));
}

TEST_F(SqliteBackendTest, AnApplyWhileTheFileIsGoneFailsAndSucceedsOnceItIsBack)
{
    const auto server = open(path);
    const QString aside = path + QStringLiteral(".aparte");
    // The file is moved away while the session is already open, so this covers a database that
    // vanishes later, not one missing at connection time.
    ASSERT_TRUE(QFile::rename(path, aside));
    EXPECT_TRUE(messageOf([&] { editDescription(*server, QStringLiteral("PERDIDO")); })
                    .contains(QLatin1String("No se encuentra la base de datos")));
    EXPECT_TRUE(messageOf([&] { movements(*server); }).contains(QLatin1String("No se encuentra")));
    ASSERT_TRUE(QFile::rename(aside, path));
    // The same server object is used again without reconnecting: losing the file must not leave
    // the session unusable.
    EXPECT_EQ(editDescription(*server, QStringLiteral("DE VUELTA")), QString());
    EXPECT_EQ(descriptionStored(), QStringLiteral("DE VUELTA"));
}

TEST_F(SqliteBackendTest, AMissingFileIsReportedWhenConnecting)
{
    EXPECT_TRUE(messageOf([&] { open(dir.filePath(QStringLiteral("no.sqlite"))); })
                    .contains(QLatin1String("No se encuentra la base de datos")));
}

TEST_F(SqliteBackendTest, RefusesAttachSettingsTransactionsAndThePasswordHashes)
{
    const auto server = open(path);
    const QString other = dir.filePath(QStringLiteral("otra.sqlite"));
    const QString statements[] = {
        QStringLiteral("ATTACH '%1' AS otra").arg(other),
        QStringLiteral("PRAGMA journal_mode=DELETE"),
        QStringLiteral("PRAGMA query_only=0"),
        QStringLiteral("BEGIN"),
        QStringLiteral("SELECT USU_CLAV FROM GN_USUAR"),
        QStringLiteral("SELECT 1 -- y nada más\n; SELECT 2"),
        QStringLiteral("   "),
    };
    for (const QString& sql : statements) {
        const QString message = messageOf([&] { read(*server, QStringLiteral("DtsPError"), sql); });
        EXPECT_FALSE(message.isEmpty()) << sql.toStdString();
    }
    // The very text the server reads the user's hash with, once bound.
    const QString ownHash = messageOf([&] {
        read(*server, QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT USU_CLAV FROM GN_USUAR WHERE USU_CODI = :usuario"),
             {{QStringLiteral("usuario"), dataset::FieldType::String, QStringLiteral("demo")}});
    });
    EXPECT_TRUE(ownHash.startsWith(QLatin1String("Solo se admite"))) << ownHash.toStdString();
    EXPECT_FALSE(QFile::exists(other));
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr);
    sqlite3_step(stmt);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    EXPECT_EQ(read(*server, QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT USU_CODI FROM GN_USUAR")).rows.size(), 1);
}

// The session's reader and zelvar-db's writer have the defensive settings:
// no value longer than a dataset holds, no schema written directly.
TEST_F(SqliteBackendTest, TheServersAndTheSetupToolsConnectionsAreDefended)
{
    const auto server = open(path);
    const auto lengthOf = [&](int bytes) {
        const QString sql = QStringLiteral("SELECT length(zeroblob(%1)) AS LARGO").arg(bytes);
        return messageOf([&] { read(*server, QStringLiteral("DtsPTemporal"), sql); });
    };
    EXPECT_EQ(lengthOf(1 << 24), QString());
    EXPECT_TRUE(lengthOf((1 << 24) + 1).contains(QLatin1String("too big"))) << lengthOf((1 << 24) + 1).toStdString();
    const auto writer = db::openWriter(path, false);
    EXPECT_THROW(writer->script(QStringLiteral("PRAGMA writable_schema=ON; "
                                               "UPDATE sqlite_schema SET sql = sql WHERE name = 'GN_USUAR'")),
                 rtl::Exception);
}

// A statement is described once, but a column another program adds, and
// an expression's type, which only its value tells, are seen at the next run.
TEST_F(SqliteBackendTest, AStatementRunAgainIsDescribedAsItIsNow)
{
    const auto server = open(path);
    const QString all = QStringLiteral("SELECT * FROM GN_USEMP");
    // This first run describes the statement before the column exists; the second run must not
    // reuse that description.
    ASSERT_EQ(columnIndex(read(*server, QStringLiteral("DtsPTemporal"), all), QStringLiteral("COL_NUEVA")), -1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "ALTER TABLE GN_USEMP ADD COLUMN COL_NUEVA CHAR(5)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    const appserver::RowCollector widened = read(*server, QStringLiteral("DtsPTemporal"), all);
    const int added = columnIndex(widened, QStringLiteral("COL_NUEVA"));
    // A fatal check, because a result of -1 would be used as an index in the next lines.
    ASSERT_GE(added, 0);
    EXPECT_EQ(widened.columnList.at(added).type, dataset::FieldType::FixedChar);
    EXPECT_EQ(widened.columnList.at(added).size, 5);

    // The expression has no declared type, so the type follows the branch taken: 1 yields the
    // integer 5 and 2 yields the text 'cinco'. The third run returns to 1 to show that a String
    // description does not stick any more than the first Integer one did.
    const QString untyped = QStringLiteral("SELECT CASE WHEN :ptipo = 1 THEN 5 ELSE 'cinco' END AS VALOR");
    const struct {
        int choice;
        dataset::FieldType type;
    } runs[] = {{1, dataset::FieldType::Integer}, {2, dataset::FieldType::String}, {1, dataset::FieldType::Integer}};
    for (const auto& run : runs) {
        const appserver::RowCollector rows = read(*server, QStringLiteral("DtsPTemporal"), untyped,
                                                  {{QStringLiteral("ptipo"), dataset::FieldType::Integer, run.choice}});
        ASSERT_EQ(rows.columnList.size(), 1);
        EXPECT_EQ(rows.columnList.at(0).type, run.type) << run.choice;
    }
}

} // namespace
