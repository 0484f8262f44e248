/*
 * Builds a throwaway SQLite database by running an external program, then lets tests change and
 * query it with SQL. Each call opens its own connection and closes it on return or throw, so
 * nothing is shared between calls but the file itself. Failures come out as std::runtime_error,
 * while an empty result is a normal answer.
 */
#include "tests/support/DemoDatabase.h"

#include <QProcess>
#include <sqlite3.h>
#include <memory>
#include <stdexcept>

namespace testing_support {

// path_ is built from folder_, so folder_ has to stay declared first. The password travels in the
// environment and not among the arguments.
DemoDatabase::DemoDatabase(int movements) : path_(folder_.filePath(QStringLiteral("demo.sqlite")))
{
    QProcess maker;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZELVAR_PASSWORD"), password());
    maker.setProcessEnvironment(environment);
    maker.start(QStringLiteral(ZELVAR_DB_PATH),
                {QStringLiteral("--server"), path_, QStringLiteral("--movements"), QString::number(movements)});
    if (!maker.waitForFinished(60000) || maker.exitCode() != 0)
        throw std::runtime_error("zelvar-db failed: " + maker.readAllStandardError().toStdString());
}

namespace {

using Connection = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;

Connection open(const QString& path, int flags)
{
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(path.toUtf8().constData(), &raw, flags, nullptr);
    // Owned before the result is checked, because SQLite usually hands back a handle even when
    // opening fails, and that one must be closed too.
    Connection db(raw, &sqlite3_close);
    if (opened != SQLITE_OK)
        throw std::runtime_error("cannot open " + path.toStdString());
    // Waits up to five seconds for a lock another connection holds instead of failing at once.
    sqlite3_busy_timeout(raw, 5000);
    return db;
}

} // namespace

// Accepts several statements separated by semicolons. They stop at the first failure, and the
// earlier ones stay in effect unless the SQL opened a transaction.
void DemoDatabase::execute(const QString& sql) const
{
    const Connection db = open(path_, SQLITE_OPEN_READWRITE);
    char* error = nullptr;
    if (sqlite3_exec(db.get(), sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        // Copied first, since the text belongs to SQLite and is gone after sqlite3_free.
        const std::string why = error ? error : "unknown";
        sqlite3_free(error);
        throw std::runtime_error("statement failed: " + why);
    }
}

QList<QVariantList> DemoDatabase::rows(const QString& sql) const
{
    const Connection db = open(path_, SQLITE_OPEN_READONLY);
    sqlite3* raw = db.get();
    sqlite3_stmt* rawStatement = nullptr;
    // Compiles the first statement in sql; text after it is ignored.
    if (sqlite3_prepare_v2(raw, sql.toUtf8().constData(), -1, &rawStatement, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("bad query: ") + sqlite3_errmsg(raw));
    // Declared after db and so destroyed before it: sqlite3_close refuses to close a connection
    // that still has an open statement.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(rawStatement, &sqlite3_finalize);
    QList<QVariantList> result;
    while (sqlite3_step(rawStatement) == SQLITE_ROW) {
        QVariantList row;
        for (int column = 0; column < sqlite3_column_count(rawStatement); ++column) {
            switch (sqlite3_column_type(rawStatement, column)) {
            case SQLITE_NULL:
                row.append(QVariant());
                break;
            case SQLITE_INTEGER:
                row.append(qint64(sqlite3_column_int64(rawStatement, column)));
                break;
            case SQLITE_FLOAT:
                row.append(sqlite3_column_double(rawStatement, column));
                break;
            // Text and blobs both land here and are read as UTF-8.
            default:
                row.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(rawStatement, column))));
            }
        }
        result.append(row);
    }
    return result;
}

// A NULL in the first column and a query without rows both give an invalid QVariant, so the caller
// cannot tell them apart.
QVariant DemoDatabase::value(const QString& sql) const
{
    const QList<QVariantList> found = rows(sql);
    return found.isEmpty() || found.constFirst().isEmpty() ? QVariant() : found.constFirst().constFirst();
}

} // namespace testing_support
