/*
 * Gives a connection its own upper(): registration hands SQLite a callback that takes its argument
 * as UTF-8, folds it through rtl::upperCase and answers through the context.
 */
#include "platform/appserver/SqliteFunctions.h"

#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exception.h"

#include <sqlite3.h>

namespace appserver {

namespace {

// upper(X): null stays null; anything else is read as text, as SQLite's own does.
void upperCase(sqlite3_context* context, int, sqlite3_value** args)
{
    if (sqlite3_value_type(args[0]) == SQLITE_NULL)
        return;
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
    // A value that is not NULL yields no text only when memory ran out converting it.
    if (!text) {
        sqlite3_result_error_nomem(context);
        return;
    }
    const QByteArray folded = rtl::upperCase(QString::fromUtf8(text, sqlite3_value_bytes(args[0]))).toUtf8();
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

} // namespace

void registerSqliteFunctions(sqlite3* db)
{
    // Innocuous lets views and triggers call it even while the schema is not trusted;
    // deterministic lets an index use it.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    if (sqlite3_create_function_v2(db, "upper", 1, flags, nullptr, upperCase, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw rtl::Exception(QStringLiteral("No se pudo preparar la conexión a la base de datos: %1")
                                 .arg(QString::fromUtf8(sqlite3_errmsg(db))));
}

} // namespace appserver
