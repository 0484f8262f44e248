// The defensive settings of a SQLite connection, each shown by a statement a
// plain connection runs and a defended one refuses; and which files SQLite
// may map into memory.
#include "platform/appserver/SqliteDefenses.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A database in memory, with the settings or without them.
class Connection {
public:
    explicit Connection(bool defended, appserver::Use use = appserver::Use::Writes)
    {
        EXPECT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        if (defended) {
            EXPECT_TRUE(appserver::defendConnection(db_, use));
        }
    }
    ~Connection() { sqlite3_close(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    int run(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    QString answer(const char* sql)
    {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
        const QString text = sqlite3_step(stmt) == SQLITE_ROW
            ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)))
            : QStringLiteral("(error)");
        sqlite3_finalize(stmt);
        return text;
    }

private:
    sqlite3* db_ = nullptr;
};

TEST(SqliteDefensesTest, EachSettingRefusesWhatAPlainConnectionRuns)
{
    const struct {
        const char* what;
        const char* setup;
        const char* probe;
    } cases[] = {
        {"the schema written directly", "CREATE TABLE t (a)",
         "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql = 'CREATE TABLE t (a, b)' WHERE name = 't'"},
        {"a view over a virtual table, from the file's own schema",
         "CREATE VIRTUAL TABLE f USING fts5(x); CREATE VIEW v AS SELECT * FROM f", "SELECT * FROM v"},
        {"a trigger writing a virtual table, from the file's own schema",
         "CREATE VIRTUAL TABLE f USING fts5(x); CREATE TABLE t (a); "
         "CREATE TRIGGER r AFTER INSERT ON t BEGIN INSERT INTO f VALUES (new.a); END",
         "INSERT INTO t VALUES (1)"},
        {"another file attached", "", "ATTACH ':memory:' AS otra"},
        {"a value longer than a dataset holds", "", "SELECT length(zeroblob(16777217))"},
    };
    for (const auto& row : cases) {
        Connection plain(false), defended(true);
        ASSERT_EQ(plain.run(row.setup), SQLITE_OK) << row.what;
        ASSERT_EQ(defended.run(row.setup), SQLITE_OK) << row.what;
        EXPECT_EQ(plain.run(row.probe), SQLITE_OK) << row.what << ": the probe shows nothing";
        EXPECT_NE(defended.run(row.probe), SQLITE_OK) << row.what;
    }
}

TEST(SqliteDefensesTest, TheLongestValueADatasetHoldsStillPassesAndAWritersCellsAreChecked)
{
    Connection defended(true), reader(true, appserver::Use::Reads), plain(false);
    EXPECT_EQ(defended.answer("SELECT length(zeroblob(16777216))"), QStringLiteral("16777216"));
    EXPECT_EQ(defended.answer("PRAGMA cell_size_check"), QStringLiteral("1"));
    EXPECT_EQ(reader.answer("PRAGMA cell_size_check"), QStringLiteral("0"));
    EXPECT_EQ(plain.answer("PRAGMA cell_size_check"), QStringLiteral("0"));
}

// Only a file of this process's user that nobody else may write is mapped.
TEST(SqliteDefensesTest, OnlyAFileNobodyElseMayWriteIsMapped)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("datos.sqlite"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const struct {
        mode_t mode;
        bool mapped;
    } modes[] = {{0600, true}, {0644, true}, {0444, true}, {0664, false}, {0646, false}, {0666, false}};
    for (const auto& row : modes) {
        ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), row.mode), 0);
        EXPECT_EQ(appserver::mayMapFile(path), row.mapped) << std::oct << row.mode;
    }
    EXPECT_FALSE(appserver::mayMapFile(folder.filePath(QStringLiteral("no-existe.sqlite"))));
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's file needs root to make";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), 0644), 0);
    ASSERT_EQ(::chown(path.toLocal8Bit().constData(), nobody->pw_uid, nobody->pw_gid), 0);
    EXPECT_FALSE(appserver::mayMapFile(path)) << "another user's file";
}

} // namespace
