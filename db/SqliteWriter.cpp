// Writing a new SQLite file, or an existing one of this system.
#include "db/SqliteWriter.h"

#include "platform/appserver/SqliteDefenses.h"
#include "platform/appserver/SqliteSchema.h"
#include "platform/rtl/Exception.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

namespace db {

SqliteWriter::SqliteWriter(const QString& path, bool create)
{
    if (create && QFileInfo::exists(path))
        throw rtl::Exception(QStringLiteral("Ya existe el archivo %1; no se sobrescribe").arg(path));
    if (create)
        QDir().mkpath(QFileInfo(path).absolutePath());
    else if (!QFileInfo(path).isFile())   // a pipe would hold the open for ever
        throw rtl::Exception(QStringLiteral("%1 no es un archivo de base de datos").arg(path));
    // The destructor does not run for a constructor that raises.
    try {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0),
                            nullptr) != SQLITE_OK
            || !appserver::defendConnection(db_))
            fail();
        // An existing file is written only when its schema is this system's:
        // another one's triggers would run as its rows are written.
        if (!create)
            appserver::SqliteSchema::ours().check(db_, path);
        script(QStringLiteral("PRAGMA journal_mode=WAL"));
    } catch (...) {
        sqlite3_close_v2(db_);
        throw;
    }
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

void SqliteWriter::begin() { script(QStringLiteral("BEGIN")); }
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

void SqliteWriter::endRows()
{
    sqlite3_finalize(insert_);
    insert_ = nullptr;
}

} // namespace db
