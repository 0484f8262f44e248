// Writing a new SQLite file.
#include "db/SqliteWriter.h"

#include "platform/rtl/Exception.h"

#include <QDir>
#include <QFileInfo>
#include <memory>
#include <sqlite3.h>

namespace db {

namespace {

constexpr int kBusyMilliseconds = 10000;

} // namespace

SqliteWriter::SqliteWriter(const QString& path, bool create)
{
    if (create && QFileInfo::exists(path))
        throw rtl::Exception(QStringLiteral("Ya existe el archivo %1; no se sobrescribe").arg(path));
    if (create)
        QDir().mkpath(QFileInfo(path).absolutePath());
    const int opened = sqlite3_open_v2(path.toUtf8().constData(), &db_,
                                       SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0), nullptr);
    // The destructor does not run for a constructor that throws: the handle is closed here.
    try {
        if (opened != SQLITE_OK)
            fail();
        // A clerk's session may be saving: wait for it rather than fail at once.
        sqlite3_busy_timeout(db_, kBusyMilliseconds);
        if (!create)
            refuseForeignFile(path);
        script(QStringLiteral("PRAGMA journal_mode=WAL"));
    } catch (...) {
        sqlite3_close_v2(db_);
        throw;
    }
}

void SqliteWriter::refuseForeignFile(const QString& path)
{
    sqlite3_stmt* statement = nullptr;
    const char* const sql = "SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                            "AND name IN ('GN_EMPRE', 'GN_USUAR', 'GN_USEMP')";
    const bool read = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW;
    const bool ours = read && sqlite3_column_int(statement, 0) == 3;
    sqlite3_finalize(statement);
    if (!ours)
        throw rtl::Exception(QStringLiteral("El archivo %1 no es una base de datos de Zelvar; no se cambió nada").arg(path));
}

SqliteWriter::~SqliteWriter()
{
    sqlite3_finalize(insert_);
    sqlite3_close_v2(db_);
}

void SqliteWriter::fail() const
{
    throw rtl::Exception(QStringLiteral("Error de la base de datos: %1").arg(QString::fromUtf8(sqlite3_errmsg(db_))));
}

void SqliteWriter::script(const QString& sql)
{
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail();
}

// Immediate: a change that reads and then writes never meets a save made in
// between by a clerk.
void SqliteWriter::begin() { script(QStringLiteral("BEGIN IMMEDIATE")); }
void SqliteWriter::commit() { script(QStringLiteral("COMMIT")); }

void SqliteWriter::startRows(const QString& table, const QStringList& columns)
{
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                               .toUtf8();
    if (sqlite3_prepare_v2(db_, sql.constData(), -1, &insert_, nullptr) != SQLITE_OK)
        fail();
}

void SqliteWriter::row(const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& value = values.at(i);
        const int index = i + 1;
        if (value.isNull()) {
            sqlite3_bind_null(insert_, index);
        } else if (value.metaType().id() == QMetaType::Double) {
            sqlite3_bind_double(insert_, index, value.toDouble());
        } else if (value.metaType().id() == QMetaType::Int || value.metaType().id() == QMetaType::LongLong) {
            sqlite3_bind_int64(insert_, index, value.toLongLong());
        } else if (value.metaType().id() == QMetaType::QByteArray) {
            const QByteArray bytes = value.toByteArray();
            sqlite3_bind_blob(insert_, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        } else {
            const QByteArray text = value.toString().toUtf8();
            sqlite3_bind_text(insert_, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
    }
    if (sqlite3_step(insert_) != SQLITE_DONE)
        fail();
    sqlite3_reset(insert_);
}

QList<QStringList> SqliteWriter::run(const QString& sql, const QStringList& params)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        fail();
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owner(statement, sqlite3_finalize);
    // SQLite numbers "$n" parameters in the order they appear: each is found by its name.
    for (int i = 0; i < params.size(); ++i) {
        const int index = sqlite3_bind_parameter_index(statement, QByteArray("$" + QByteArray::number(i + 1)).constData());
        const QByteArray text = params.at(i).toUtf8();
        if (index > 0)
            sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    QList<QStringList> rows;
    int code;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        QStringList cells;
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            cells << (text ? QString::fromUtf8(text) : QString());
        }
        rows << cells;
    }
    if (code != SQLITE_DONE)
        fail();
    return rows;
}

void SqliteWriter::endRows()
{
    sqlite3_finalize(insert_);
    insert_ = nullptr;
}

} // namespace db
