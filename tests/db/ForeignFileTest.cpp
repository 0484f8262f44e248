// Adding or removing a clerk on a SQLite file that is not this system's
// database (empty, text, another program's, one with only some of the
// tables): refused with the reason, and the file left byte for byte with no
// journal beside it.
#include "db/ClerkAccounts.h"
#include "db/CreateDatabase.h"
#include "platform/rtl/Exception.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// A file another program made with SQLite, in its default journal mode.
QByteArray otherProgramsDatabase(const QString& path, const char* tables)
{
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, tables, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

QByteArray writtenFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return bytes;
}

TEST(ForeignFileTest, AClerkChangeRefusesTheFileAndLeavesItAsItWas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Each file: its name and how it is made; the bytes it holds.
    const QList<QPair<QString, std::function<QByteArray(const QString&)>>> files{
        {"vacio.sqlite", [](const QString& path) { return writtenFile(path, {}); }},
        {"texto.sqlite", [](const QString& path) { return writtenFile(path, "no es una base de datos\n"); }},
        {"ajena.sqlite", [](const QString& path) { return otherProgramsDatabase(path, "CREATE TABLE x (a); INSERT INTO x VALUES (1)"); }},
        {"amedias.sqlite",
         [](const QString& path) { return otherProgramsDatabase(path, "CREATE TABLE GN_USUAR (USU_CODI VARCHAR(8) PRIMARY KEY)"); }},
    };
    // Each change the administrator asks for.
    const QList<QPair<const char*, std::function<void(db::DatabaseWriter&)>>> changes{
        {"añadir", [](db::DatabaseWriter& writer) { db::grantUser(writer, QStringLiteral("ana"), QStringLiteral("clave"), {3}); }},
        {"retirar", [](db::DatabaseWriter& writer) { db::removeClerk(writer, QStringLiteral("ana")); }},
    };
    for (const auto& [name, make] : files) {
        const QString path = dir.filePath(name);
        const QByteArray before = make(path);
        for (const auto& [change, apply] : changes) {
            QString message;
            try {
                apply(*db::openWriter(path, false));
            } catch (const rtl::Exception& error) {
                message = QString::fromUtf8(error.what());
            }
            EXPECT_TRUE(message.contains(QStringLiteral("no es una base de datos de Zelvar"))) << name.toStdString() << ", "
                                                                                          << change << ": " << message.toStdString();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), before) << name.toStdString() << ", " << change;
            for (const char* beside : {"-wal", "-shm", "-journal"})
                EXPECT_FALSE(QFile::exists(path + QLatin1String(beside))) << name.toStdString() << beside;
        }
    }
}

} // namespace
