// Preparing generated SQL in a scratch database.
#include "tests/fuzz/SqlCheck.h"

#include <sqlite3.h>
#include <cstdlib>

namespace fuzz {

SqlCheck::SqlCheck()
{
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK || sqlite3_exec(db_, kCheckTable, nullptr, nullptr, nullptr) != SQLITE_OK)
        std::abort();
}

SqlCheck::~SqlCheck()
{
    sqlite3_close(db_);
}

QString SqlCheck::conditionError(const QString& condition) const
{
    // As UTF-8, the way the backends send it: SQLite's own UTF-16 reader
    // pairs a lone surrogate with whatever follows, a closing quote included.
    const QByteArray sql = (QStringLiteral("SELECT 1 FROM T WHERE ") + condition).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int code = sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &stmt, &tail);
    QString error;
    if (code != SQLITE_OK)
        error = QString::fromUtf8(sqlite3_errmsg(db_));
    else if (!stmt || tail != sql.constData() + sql.size())
        error = QStringLiteral("queda texto después de la condición");
    sqlite3_finalize(stmt);
    return error;
}

QString SqlCheck::valueOfLiteral(const QString& literal) const
{
    const QByteArray sql = (QStringLiteral("SELECT ") + literal).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    QString value;
    if (sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &stmt, nullptr) == SQLITE_OK && stmt
        && sqlite3_step(stmt) == SQLITE_ROW) {
        // Read as UTF-8, as the backend does: SQLite's UTF-16 output turns U+FFFE and U+FFFF into U+FFFD.
        const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        value = QString::fromUtf8(chars, sqlite3_column_bytes(stmt, 0));
        if (value.isNull())
            value = QLatin1String("");
    }
    sqlite3_finalize(stmt);
    return value;
}

} // namespace fuzz
