// The page check of a SQLite file before it is written.
#include "platform/appserver/SqlitePages.h"

#include "platform/appserver/BackendErrors.h"
#include "platform/appserver/SqliteConnection.h"

#include <QString>
#include <sqlite3.h>

namespace appserver {

void checkPagesSound(sqlite3* db, const QString& path)
{
    sqlite3_stmt* stmt = nullptr;
    // With 1 the check stops at its first fault, so one step is enough: the row holds either ok or
    // that fault.
    int code = sqlite3_prepare_v2(db, "PRAGMA main.quick_check(1)", -1, &stmt, nullptr);
    if (code == SQLITE_OK)
        code = sqlite3_step(stmt);
    if (code != SQLITE_ROW) {
        // After a failed prepare the statement is still null, which finalize accepts.
        sqlite3_finalize(stmt);
        raiseSqliteError(db, code);
    }
    // Copied before finalize, which frees the column's text.
    const QString result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    if (result != QLatin1String("ok"))
        throw EDatabaseUnavailable(
            QStringLiteral("El archivo %1 está dañado (%2); no se guarda nada en él").arg(path, result));
}

} // namespace appserver
