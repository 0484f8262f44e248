// The schema check of a SQLite file: the file's objects and columns read
// from sqlite_schema and pragma_table_xinfo, and the same read once from the
// schema text built in memory.
#include "platform/appserver/SqliteSchema.h"

#include "platform/appserver/BackendErrors.h"
#include "platform/appserver/MovementHistory.h"
#include "platform/appserver/SchemaText.h"
#include "platform/appserver/SqlLayout.h"
#include "platform/appserver/SqliteConnection.h"

#include <QHash>
#include <QList>
#include <QString>
#include <sqlite3.h>
#include <algorithm>
#include <iterator>
#include <optional>

namespace appserver {

namespace {

// Objects of the schema text that later versions added, newest first: a
// file made before one of them lacks it and every one after it. The files
// of those versions hold data their users rely on and still open. (A file
// without GN_COLOR is not among them: the master form reads that table as
// it opens, so such a file opens no screen.)
const char* const kAddedLater[] = {"IX_NM_DMOVS_EMPRESA"};

// The tables without which a file is another program's.
const char* const kCoreTables[] = {"GN_USUAR", "GN_USEMP", "NM_DMOVS"};

using Column = SqliteSchema::Column;
using SchemaObject = SqliteSchema::Object;

// A statement that finalizes itself and raises SQLite's error as the
// server's message.
class Query {
public:
    Query(sqlite3* db, const char* sql) : db_(db)
    {
        const int code = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
        if (code != SQLITE_OK)
            raise(code);
    }
    ~Query() { sqlite3_finalize(stmt_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    void bind(int index, const QString& text)
    {
        const QByteArray bytes = text.toUtf8();
        sqlite3_bind_text(stmt_, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    bool next()
    {
        const int code = sqlite3_step(stmt_);
        if (code != SQLITE_ROW && code != SQLITE_DONE)
            raise(code);
        return code == SQLITE_ROW;
    }
    std::optional<QString> optionalText(int i) const
    {
        if (sqlite3_column_type(stmt_, i) == SQLITE_NULL)
            return std::nullopt;
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i)));
    }
    QString text(int i) const { return optionalText(i).value_or(QString()); }
    int integer(int i) const { return sqlite3_column_int(stmt_, i); }
    qint64 integer64(int i) const { return sqlite3_column_int64(stmt_, i); }

private:
    [[noreturn]] void raise(int code) const { raiseSqliteError(db_, code); }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// SQLite compares names without regard to ASCII case.
bool sameName(const QString& a, const QString& b)
{
    return sqlite3_stricmp(a.toUtf8().constData(), b.toUtf8().constData()) == 0;
}

const SchemaObject* findNamed(const QList<SchemaObject>& objects, const QString& name)
{
    for (const SchemaObject& object : objects)
        if (sameName(object.name, name))
            return &object;
    return nullptr;
}

// Definitions are compared without their layout, which SQLite keeps as the
// author wrote it.
std::optional<QString> definition(std::optional<QString> sql)
{
    if (sql)
        *sql = withoutLayout(*sql);
    return sql;
}

QList<SchemaObject> objectsOf(sqlite3* db)
{
    QList<SchemaObject> objects;
    Query query(db, "SELECT type, name, tbl_name, sql, rootpage FROM main.sqlite_schema ORDER BY rowid");
    while (query.next())
        objects.append({query.text(0), query.text(1), query.text(2), definition(query.optionalText(3)), {},
                        query.integer64(4)});
    return objects;
}

QList<Column> columnsOf(sqlite3* db, const QString& table)
{
    QList<Column> columns;
    Query query(db, "SELECT name, type, dflt_value, \"notnull\", pk, hidden FROM pragma_table_xinfo(?1, 'main')");
    query.bind(1, table);
    while (query.next())
        columns.append({query.text(0), withoutLayout(query.text(1)), definition(query.optionalText(2)), query.integer(3),
                        query.integer(4), query.integer(5)});
    return columns;
}

void exec(sqlite3* db, const QString& sql)
{
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        raiseSqliteError(db, sqlite3_errcode(db));
}

// An empty database in memory, closed when it goes.
class MemoryDatabase {
public:
    MemoryDatabase()
    {
        if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            sqlite3_close(db_);
            throw EDatabaseUnavailable(QStringLiteral("No hay memoria suficiente para revisar la base de datos"));
        }
    }
    ~MemoryDatabase() { sqlite3_close(db_); }
    MemoryDatabase(const MemoryDatabase&) = delete;
    MemoryDatabase& operator=(const MemoryDatabase&) = delete;
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// The objects of `after` that `before` does not have.
QList<SchemaObject> addedBetween(const QList<SchemaObject>& before, const QList<SchemaObject>& after)
{
    QList<SchemaObject> added;
    for (const SchemaObject& object : after)
        if (!findNamed(before, object.name))
            added.append(object);
    return added;
}

bool isSqliteOwn(const QList<SchemaObject>& sqliteOwn, const SchemaObject& object)
{
    for (const SchemaObject& own : sqliteOwn)
        if (own.type == object.type && own.name == object.name && own.table == object.table && own.sql == object.sql)
            return true;
    return false;
}

QString described(const QString& type, const QString& name)
{
    const char* noun = type == QLatin1String("table") ? "la tabla"
        : type == QLatin1String("index")              ? "el índice"
        : type == QLatin1String("view")               ? "la vista"
        : type == QLatin1String("trigger")            ? "el disparador"
        : type == QLatin1String("column")             ? "la columna"
                                                      : "el objeto";
    return QStringLiteral("%1 \"%2\"").arg(QString::fromUtf8(noun), name);
}

[[noreturn]] void refuse(const QString& path, const QString& detail = {})
{
    QString message = QStringLiteral("El archivo %1 no es una base de datos de Zelvar").arg(path);
    if (!detail.isEmpty())
        message += QStringLiteral(": ") + detail;
    throw EDatabaseUnavailable(message);
}

[[noreturn]] void refuseForeign(const QString& path, const QString& type, const QString& name)
{
    refuse(path, QStringLiteral("contiene %1, que Zelvar no crea").arg(described(type, name)));
}

[[noreturn]] void refuseRedefined(const QString& path, const QString& type, const QString& name)
{
    const QString object = described(type, name);
    const QString ofObject = object.startsWith(QLatin1String("el ")) ? QStringLiteral("del ") + object.mid(3)
                                                                     : QStringLiteral("de ") + object;
    refuse(path, QStringLiteral("la definición %1 no es la que crea Zelvar").arg(ofObject));
}

[[noreturn]] void refuseMissing(const QString& path, const QString& type, const QString& name)
{
    refuse(path, QStringLiteral("le falta %1").arg(described(type, name)));
}

qsizetype indexOfColumn(const QList<Column>& columns, const QString& name)
{
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (sameName(columns.at(i).name, name))
            return i;
    return -1;
}

void checkColumns(sqlite3* db, const QString& path, const SchemaObject& ours)
{
    const QList<Column> found = columnsOf(db, ours.name);
    const QString column = QStringLiteral("column");
    for (qsizetype i = 0; i < found.size(); ++i) {
        const QString qualified = ours.name + QLatin1Char('.') + found.at(i).name;
        const qsizetype expected = indexOfColumn(ours.columns, found.at(i).name);
        if (expected < 0)
            refuseForeign(path, column, qualified);
        if (expected != i || !(ours.columns.at(expected) == found.at(i)))
            refuseRedefined(path, column, qualified);
    }
    for (const Column& expected : ours.columns)
        if (indexOfColumn(found, expected.name) < 0)
            refuseMissing(path, column, ours.name + QLatin1Char('.') + expected.name);
}

// The place in kAddedLater of an object or of its table, or -1.
int addedLaterAt(const SchemaObject& object)
{
    for (int i = 0; i < int(std::size(kAddedLater)); ++i)
        if (sameName(object.name, QLatin1String(kAddedLater[i])) || sameName(object.table, QLatin1String(kAddedLater[i])))
            return i;
    return -1;
}

// A missing object is an earlier version's lack when the file also lacks
// every object added after it.
bool lackedByEarlierVersion(const SchemaObject& missing, const QList<SchemaObject>& found)
{
    const int at = addedLaterAt(missing);
    if (at < 0)
        return false;
    for (const SchemaObject& object : found) {
        const int added = addedLaterAt(object);
        if (added >= 0 && added < at)
            return false;
    }
    return true;
}

// Tables and indexes each start at a page of the file no other one starts
// at; the schema's own first page is no object's.
void checkRootPages(sqlite3* db, const QString& path, const QList<SchemaObject>& found)
{
    Query count(db, "PRAGMA main.page_count");
    const qint64 pages = count.next() ? count.integer64(0) : 0;
    QHash<qint64, const SchemaObject*> starting;
    for (const SchemaObject& object : found) {
        if (object.type != QLatin1String("table") && object.type != QLatin1String("index"))
            continue;
        if (object.rootPage < 2 || object.rootPage > pages)
            refuse(path, QStringLiteral("%1 empieza en una página que el archivo no tiene")
                             .arg(described(object.type, object.name)));
        const SchemaObject* other = starting.value(object.rootPage);
        if (other)
            refuse(path, QStringLiteral("%1 usa las mismas páginas que %2")
                             .arg(described(object.type, object.name), described(other->type, other->name)));
        starting.insert(object.rootPage, &object);
    }
}

bool holdsCoreTables(const QList<SchemaObject>& found)
{
    for (const char* name : kCoreTables) {
        const SchemaObject* object = findNamed(found, QLatin1String(name));
        if (!object || object->type != QLatin1String("table"))
            return false;
    }
    return true;
}

} // namespace

QString upgradeNeeded(const QString& target)
{
    return QStringLiteral("La base de datos %1 es de una versión anterior de Zelvar y no guarda el historial de los "
                          "cambios; el administrador debe actualizarla con: zelvar-db --server %1 --upgrade")
        .arg(target);
}

SqliteSchema::SqliteSchema(const QString& text)
{
    MemoryDatabase built;
    exec(built.get(), text);
    ours_ = objectsOf(built.get());
    for (Object& object : ours_)
        if (object.type == QLatin1String("table"))
            object.columns = columnsOf(built.get(), object.name);
    exec(built.get(), QStringLiteral("ANALYZE"));
    sqliteOwn_ = addedBetween(ours_, objectsOf(built.get()));
    // A SQLite built with the richer statistics also makes their table; this
    // one does not, so its definition is SQLite's as its ANALYZE writes it.
    if (!findNamed(sqliteOwn_, QStringLiteral("sqlite_stat4")))
        sqliteOwn_.append({QStringLiteral("table"), QStringLiteral("sqlite_stat4"), QStringLiteral("sqlite_stat4"),
                           QStringLiteral("CREATE TABLE sqlite_stat4(tbl,idx,neq,nlt,ndlt,sample)"), {}});
    // The counters of AUTOINCREMENT keys, as SQLite makes them for any table.
    MemoryDatabase counted;
    const QList<Object> plain = objectsOf(counted.get());
    exec(counted.get(), QStringLiteral("CREATE TABLE contador (clave INTEGER PRIMARY KEY AUTOINCREMENT)"));
    for (const Object& object : addedBetween(plain, objectsOf(counted.get())))
        if (object.name.startsWith(QLatin1String("sqlite_")))
            sqliteOwn_.append(object);
}

const SqliteSchema& SqliteSchema::ours()
{
    static const SqliteSchema schema(sqliteSchemaText());
    return schema;
}

void SqliteSchema::check(sqlite3* db, const QString& path, Acceptance acceptance) const
{
    QList<SchemaObject> found;
    try {
        found = objectsOf(db);
    } catch (const EDatabaseUnavailable&) {
        if ((sqlite3_errcode(db) & 0xff) == SQLITE_NOTADB)
            refuse(path);
        throw;
    }
    if (!holdsCoreTables(found))
        refuse(path);
    for (const SchemaObject& object : found) {
        const SchemaObject* ours = findNamed(ours_, object.name);
        if (!ours) {
            if (!isSqliteOwn(sqliteOwn_, object))
                refuseForeign(path, object.type, object.name);
            continue;
        }
        if (ours->type != object.type || !sameName(ours->table, object.table))
            refuseForeign(path, object.type, object.name);
        if (object.type == QLatin1String("table"))
            checkColumns(db, path, *ours);
        if (ours->sql != object.sql)
            refuseRedefined(path, object.type, object.name);
    }
    // Only a schema that holds the history knows a file made before it.
    const QStringList history = findNamed(ours_, historyObjectNames().constFirst()) ? historyObjectNames() : QStringList();
    const bool lacksHistory = !history.isEmpty() && std::none_of(history.cbegin(), history.cend(),
                                           [&found](const QString& name) { return findNamed(found, name) != nullptr; });
    for (const SchemaObject& ours : ours_) {
        if (findNamed(found, ours.name) || lackedByEarlierVersion(ours, found))
            continue;
        if (!lacksHistory || !history.contains(ours.name, Qt::CaseInsensitive))
            refuseMissing(path, ours.type, ours.name);
    }
    checkRootPages(db, path, found);
    if (lacksHistory && acceptance == Acceptance::Current)
        throw EDatabaseUnavailable(upgradeNeeded(path));
}

bool SqliteSchema::holdsHistory(sqlite3* db)
{
    return findNamed(objectsOf(db), historyObjectNames().constFirst()) != nullptr;
}

int sqliteSchemaVersion(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA main.schema_version", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        version = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return version;
}

} // namespace appserver
