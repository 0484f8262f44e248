// The SQLite test server: one statement per call, rows streamed as cells.

#include "tests/framework/kit/SqliteServer.h"

#include "platform/rtl/Exception.h"

#include <sqlite3.h>
#include <vector>

namespace kit_testing {

// Runs the command texts of datasets on an in-memory SQLite database. getRecords notes the text
// and its parameters, prepares one read-only statement, binds by name with bindParams, describes
// the columns to the sink and then hands it the rows one by one. The connection opened in the
// constructor is shared by all calls and closed in the destructor, so each statement has to be
// finalized before that. Changes sent to applyUpdates are accepted without reaching the database.
void bindParams(sqlite3_stmt* statement, const dataset::ParamList& params)
{
    for (const dataset::Param& param : params) {
        // SQLite counts the colon as part of the placeholder's name and returns 0 for a name the
        // statement does not use. Such a parameter is skipped.
        const int at = sqlite3_bind_parameter_index(statement, (QLatin1Char(':') + param.name).toUtf8().constData());
        if (at == 0)
            continue;
        // Null is tested before the type, so a null number binds NULL and not 0. Text is bound
        // with SQLITE_TRANSIENT because its UTF-8 bytes are a temporary that is gone after the
        // call, and SQLite must take its own copy.
        const QVariant& value = param.value;
        if (value.isNull())
            sqlite3_bind_null(statement, at);
        else if (param.type == dataset::FieldType::Integer || param.type == dataset::FieldType::SmallInt)
            sqlite3_bind_int64(statement, at, value.toLongLong());
        else if (param.type == dataset::FieldType::Float)
            sqlite3_bind_double(statement, at, value.toDouble());
        else
            sqlite3_bind_text(statement, at, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    }
}

SqliteServer::SqliteServer(const char* script)
{
    sqlite3_open(":memory:", &db_);
    // sqlite3_exec runs all statements of the script in turn and stops at the first that fails.
    if (sqlite3_exec(db_, script, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw rtl::Exception(QString::fromUtf8(sqlite3_errmsg(db_)));
}

SqliteServer::~SqliteServer()
{
    sqlite3_close(db_);
}

int SqliteServer::count(const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
    // Gives -1 when the text does not compile or yields no row, so a failure differs from a count
    // of 0. Finalizing a null statement does nothing.
    const int value = statement && sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    return value;
}

void SqliteServer::getRecords(const QString&, const QString& commandText, const dataset::ParamList& params,
                              dataset::RowSink& sink)
{
    // Noted before anything is checked, so a statement that is refused below is listed too.
    statementsRun << commandText;
    paramsSent << params;
    // Kept in a variable because tail points into these bytes after the prepare.
    const QByteArray sql = commandText.toUtf8();
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &statement, &tail) != SQLITE_OK)
        throw rtl::Exception(QString::fromUtf8(sqlite3_errmsg(db_)));
    // SQLite compiles just the first statement and leaves the rest in tail. "SELECT 1; SELECT 2"
    // leaves " SELECT 2" and is refused, while a closing line break is trimmed away and accepted.
    const bool single = QByteArray(tail).trimmed().isEmpty() && sqlite3_stmt_readonly(statement);
    if (!single) {
        // The exception skips the finalize at the end, so the statement is released here.
        sqlite3_finalize(statement);
        throw rtl::Exception(QStringLiteral("Solo se admite una consulta de lectura"));
    }
    bindParams(statement, params);
    const int columns = sqlite3_column_count(statement);
    QList<dataset::ColumnDesc> descs;
    for (int i = 0; i < columns; ++i) {
        // An expression such as COUNT(*) has no declared type. The empty text matches no prefix
        // and the column stays a String.
        const QByteArray declared = QByteArray(sqlite3_column_decltype(statement, i)).toUpper();
        dataset::FieldType type = dataset::FieldType::String;
        if (declared.startsWith("INT") || declared.startsWith("SMALL"))
            type = dataset::FieldType::Integer;
        else if (declared.startsWith("REAL"))
            type = dataset::FieldType::Float;
        else if (declared.startsWith("DATE"))
            type = dataset::FieldType::DateTime;
        descs.append({QString::fromUtf8(sqlite3_column_name(statement, i)), type, type == dataset::FieldType::String ? 40 : 0, false});
    }
    // The sink learns the columns before the first row, and also when there are no rows.
    sink.columns(descs);
    std::vector<dataset::CellView> cells(columns);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
            dataset::CellView& cell = cells[i];
            // The cells are reused from row to row. Without this reset a NULL would show the value
            // of the row before.
            cell = {};
            // The stored value decides the kind here, not the declared type, since SQLite may keep
            // either in a column.
            switch (sqlite3_column_type(statement, i)) {
            case SQLITE_INTEGER: cell.kind = dataset::CellView::Kind::Int; cell.integer = sqlite3_column_int64(statement, i); break;
            case SQLITE_FLOAT: cell.kind = dataset::CellView::Kind::Float; cell.number = sqlite3_column_double(statement, i); break;
            case SQLITE_NULL: break;
            default:
                cell.kind = dataset::CellView::Kind::Text;
                // The text belongs to SQLite and lasts until the next step, so the sink has to
                // take what it needs during row. The size is asked for after the text, when the
                // bytes are in their UTF-8 form.
                cell.data = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
                cell.size = sqlite3_column_bytes(statement, i);
            }
        }
        sink.row(cells.data(), columns);
    }
    sqlite3_finalize(statement);
}

// Returns one successful result per change, so a dataset's apply finds nothing refused.
QList<dataset::ChangeResult> SqliteServer::applyUpdates(const QString&, const dataset::Delta& delta)
{
    return QList<dataset::ChangeResult>(delta.changes.size(), dataset::ChangeResult{true, {}, {}});
}

} // namespace kit_testing
