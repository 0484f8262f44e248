// Writing a new SQLite file, or an existing one of this system.
#include "db/SqliteWriter.h"

#include "platform/appserver/SqliteConnection.h"
#include "platform/appserver/SqliteDefenses.h"
#include "platform/appserver/SqlitePages.h"
#include "platform/appserver/SqliteSchema.h"
#include "platform/rtl/Exception.h"

#include <QFileInfo>
#include <memory>
#include <optional>
#include <sqlite3.h>

namespace db {

namespace {

constexpr int kBusyMilliseconds = 10000;

appserver::SqliteSchema::Acceptance acceptance(bool upgrading)
{
    return upgrading ? appserver::SqliteSchema::Acceptance::BeforeHistory : appserver::SqliteSchema::Acceptance::Current;
}

// An existing file is checked as the server checks it, read-only first:
// opened to write, SQLite would roll back a journal left beside it or fold
// its WAL into it before the check could refuse it.
void inspect(const QString& path, appserver::SqliteSchema::Acceptance acceptance)
{
    const appserver::SqliteConnection inspected(path, appserver::SqliteConnection::Mode::Inspect, 0, acceptance);
}

} // namespace

SqliteWriter::SqliteWriter(const QString& path, bool create, const rtl::FileSharing& sharing, bool upgrading)
{
    try {
        open(path, create, sharing, upgrading);
    } catch (...) {
        sqlite3_close_v2(db_);
        throw;
    }
}

// SQLite opens the new file by its name, which must still reach the file
// made here: the journal mode written into it shows that it does.
void SqliteWriter::open(const QString& path, bool create, const rtl::FileSharing& sharing, bool upgrading)
{
    std::optional<rtl::NewPrivateFile> made;
    if (create)
        made.emplace(path, sharing);
    else if (!QFileInfo(path).isFile())   // a pipe would hold the open for ever
        throw rtl::Exception(QStringLiteral("%1 no es un archivo de base de datos").arg(path));
    else
        inspect(path, acceptance(upgrading));
    if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || !appserver::defendConnection(db_, appserver::Use::Writes))
        fail();
    // A clerk's session may be saving: wait for it rather than fail at once.
    sqlite3_busy_timeout(db_, kBusyMilliseconds);
    // An existing file is written only when its schema is this system's and
    // its pages are sound: another one's triggers would run as its rows are
    // written, a page listed free while in use would take them, and another
    // program's file is left as it is.
    if (!create) {
        appserver::SqliteSchema::ours().check(db_, path, acceptance(upgrading));
        appserver::checkPagesSound(db_, path);
    }
    script(QStringLiteral("PRAGMA journal_mode=WAL"));
    if (made && !made->hasContents())
        throw rtl::Exception(QStringLiteral("El archivo %1 cambió mientras se creaba la base de datos; no se usa").arg(path));
    if (made)
        made->keep();
}

bool SqliteWriter::holdsHistory() const
{
    return appserver::SqliteSchema::holdsHistory(db_);
}

SqliteWriter::~SqliteWriter()
{
    // Finalizing null does nothing, so this matters only when an exception left a load without its
    // endRows.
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
    // One mark per column: A, B and C give "(A,B,C) VALUES (?,?,?)".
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
        // SQLite numbers parameters from 1, the list from 0.
        const int index = i + 1;
        if (value.isNull()) {
            sqlite3_bind_null(insert_, index);
        } else if (value.metaType().id() == QMetaType::Double) {
            sqlite3_bind_double(insert_, index, value.toDouble());
        } else if (value.metaType().id() == QMetaType::Int || value.metaType().id() == QMetaType::LongLong) {
            sqlite3_bind_int64(insert_, index, value.toLongLong());
        } else if (value.metaType().id() == QMetaType::QByteArray) {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite take its own copy, needed because bytes is gone before
            // the statement runs.
            sqlite3_bind_blob(insert_, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        } else {
            const QByteArray text = value.toString().toUtf8();
            sqlite3_bind_text(insert_, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
    }
    if (sqlite3_step(insert_) != SQLITE_DONE)
        fail();
    // Readies the statement for the next row but keeps its bindings, so a shorter list would
    // repeat the previous row's trailing values.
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
    // Keeps the destructor from finalizing the same statement twice.
    insert_ = nullptr;
}

} // namespace db
