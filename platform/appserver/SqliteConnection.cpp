// SQLite connections: opening, the guard on client statements, binding and
// the mapping of SQLite's error codes to the server's messages.
#include "platform/appserver/SqliteConnection.h"

#include "platform/appserver/BackendErrors.h"
#include "platform/appserver/ColumnTypes.h"
#include "platform/appserver/SqliteDefenses.h"
#include "platform/appserver/SqliteFunctions.h"
#include "platform/appserver/SqlitePages.h"
#include "platform/appserver/SqliteSchema.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QUrl>
#include <QVarLengthArray>
#include <sqlite3.h>
#include <cstring>

namespace appserver {

namespace {

// Client statements may not attach files, manage transactions, change
// settings or read the password hashes; the server's own statements, while
// they are prepared, may.
int clientAuthorizer(void* serverStatement, int action, const char* arg1, const char* arg2, const char*, const char*)
{
    if (*static_cast<const bool*>(serverStatement))
        return SQLITE_OK;
    switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return SQLITE_DENY;
    case SQLITE_PRAGMA:
        return arg2 ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_READ:
        return arg1 && arg2 && sqlite3_stricmp(arg1, "GN_USUAR") == 0 && sqlite3_stricmp(arg2, "USU_CLAV") == 0
            ? SQLITE_DENY : SQLITE_OK;
    default:
        return SQLITE_OK;
    }
}

// False when reading needs a WAL index that SQLite may not create.
bool walIndexUsable(sqlite3* db)
{
    const int code = sqlite3_exec(db, "SELECT 1 FROM sqlite_schema LIMIT 1", nullptr, nullptr, nullptr);
    return (code & 0xff) != SQLITE_READONLY && (code & 0xff) != SQLITE_CANTOPEN;
}

// A WAL file with no log beside it holds all its pages itself. SQLite would
// make a log and its index beside it even to read it, and a reader may not
// remove them again: such a file is inspected as a file nobody changes.
bool walWithoutLog(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    // Bytes 18 and 19 of the header: the versions to write and read, 2 for WAL.
    return header.size() == 20 && header.at(18) == 2 && header.at(19) == 2
        && !QFileInfo::exists(path + QStringLiteral("-wal"));
}

bool onlyBlanks(const char* text)
{
    for (; *text; ++text)
        if (static_cast<unsigned char>(*text) > 32)
            return false;
    return true;
}

bool isText(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::LongLong: case QMetaType::Int: case QMetaType::Short:
    case QMetaType::Double: case QMetaType::QByteArray:
        return false;
    default:
        return value.isValid() && !value.isNull();
    }
}

// Where a bound text lies in the statement's buffer; no text at -1.
struct TextSpan {
    qsizetype start = -1;
    qsizetype size = 0;
};

// Appends the value's text in UTF-8 and a NUL.
TextSpan appendUtf8(QByteArray& buffer, const QVariant& value)
{
    const QString text = value.toString();
    QStringEncoder encoder(QStringEncoder::Utf8);
    const qsizetype start = buffer.size();
    buffer.resize(start + encoder.requiredSpace(text.size()) + 1);
    char* end = encoder.appendToBuffer(buffer.data() + start, text);
    *end = '\0';
    const qsizetype size = end - (buffer.constData() + start);
    buffer.resize(start + size + 1);
    return {start, size};
}

// Texts are bound in the database's own encoding (a UTF-16 value would be
// translated again at every comparison) and NUL-terminated (rtrim() and
// datetime() would otherwise copy the text to terminate it).
void bindText(sqlite3_stmt* stmt, int index, const char* text, qsizetype size)
{
    if (std::memchr(text, '\0', size_t(size)))
        sqlite3_bind_text64(stmt, index, text, sqlite3_uint64(size), SQLITE_STATIC, SQLITE_UTF8);
    else
        sqlite3_bind_text(stmt, index, text, -1, SQLITE_STATIC);
}

void bindOther(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::Double:
        sqlite3_bind_double(stmt, index, value.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_bind_blob64(stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    default:
        sqlite3_bind_int64(stmt, index, value.toLongLong());
    }
}

dataset::FieldType typeOfValue(int sqliteType)
{
    switch (sqliteType) {
    case SQLITE_INTEGER: return dataset::FieldType::Integer;
    case SQLITE_FLOAT: return dataset::FieldType::Float;
    case SQLITE_BLOB: return dataset::FieldType::Blob;
    default: return dataset::FieldType::String;
    }
}

} // namespace

SqliteConnection::SqliteConnection(const QString& path, Mode mode, int busyTimeoutMs, SqliteSchema::Acceptance acceptance)
    : path_(path), acceptance_(acceptance)
{
    open(mode, mode == Mode::Inspect && walWithoutLog(path));
    // A reader that cannot make the WAL index of a file without a WAL to
    // read reads the file as it stands: nobody can write it there either.
    if (mode == Mode::ReadOnly && !walIndexUsable(db_) && !QFileInfo::exists(path + QStringLiteral("-wal"))) {
        sqlite3_close_v2(db_);
        open(mode, true);
    }
    sqlite3_extended_result_codes(db_, 1);
    try {
        registerSqliteFunctions(db_);
    } catch (...) {
        sqlite3_close_v2(db_);   // the destructor does not run for a constructor that raises
        db_ = nullptr;
        throw;
    }
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    checkFile(mode);
    if (mode == Mode::ReadOnly) {
        // Reads map the file instead of copying each page into the cache;
        // only the address space is reserved, not memory.
        if (mayMapFile(path))
            sqlite3_exec(db_, "PRAGMA mmap_size=4294967296", nullptr, nullptr, nullptr);
        sqlite3_set_authorizer(db_, clientAuthorizer, &preparingServerStatement_);
    } else if (mode == Mode::ReadWrite)
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
}

void SqliteConnection::open(Mode mode, bool asImmutable)
{
    const int flags = (mode == Mode::ReadWrite ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY)
        | SQLITE_OPEN_NOMUTEX | (asImmutable ? SQLITE_OPEN_URI : 0);
    const QByteArray name = asImmutable
        ? QByteArray("file:") + QUrl::toPercentEncoding(QFileInfo(path_).absoluteFilePath(), "/") + "?immutable=1"
        : path_.toUtf8();
    const int code = sqlite3_open_v2(name.constData(), &db_, flags, nullptr);
    immutable_ = asImmutable;
    // The server's own reads use no view and fire no trigger.
    const bool defended = code == SQLITE_OK && defendConnection(db_, mode == Mode::ReadWrite ? Use::Writes : Use::Reads)
        && (mode != Mode::Inspect
            || (sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr) == SQLITE_OK
                && sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr) == SQLITE_OK));
    if (!defended) {
        const QString detail = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString();
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw EDatabaseUnavailable(QStringLiteral("No se pudo abrir la base de datos %1: %2").arg(path_, detail));
    }
}

// On any failure the connection closes here: the constructor does not
// finish, so the destructor would not run. A connection that writes also
// checks the pages its writes would go to.
void SqliteConnection::checkFile(Mode mode)
{
    try {
        SqliteSchema::ours().check(db_, path_, acceptance_);
        if (mode == Mode::ReadWrite)
            checkPagesSound(db_, path_);
    } catch (...) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
    checkedVersion_ = sqliteSchemaVersion(db_);
}

void SqliteConnection::recheckSchema()
{
    if (sqliteSchemaVersion(db_) != checkedVersion_) {
        SqliteSchema::ours().check(db_, path_, acceptance_);
        checkedVersion_ = sqliteSchemaVersion(db_);
    }
}

SqliteConnection::~SqliteConnection()
{
    for (sqlite3_stmt* stmt : std::as_const(cache_))
        sqlite3_finalize(stmt);
    sqlite3_close_v2(db_);
}

void SqliteConnection::fail(int code) const
{
    raiseSqliteError(db_, code);
}

void raiseSqliteError(sqlite3* db, int code)
{
    const QString detail = QString::fromUtf8(sqlite3_errmsg(db));
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw EDatabaseUnavailable(QStringLiteral(
            "La base de datos está bloqueada por otro proceso; intente de nuevo en unos momentos"));
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        throw EDatabaseUnavailable(QStringLiteral("No se puede acceder a la base de datos: %1").arg(detail));
    case SQLITE_READONLY:
        if (code == SQLITE_READONLY_ROLLBACK)
            throw EDatabaseUnavailable(
                QStringLiteral("No se abre la base de datos %1: a su lado quedó el diario de una transacción que otro "
                               "programa no terminó (%1-journal), y deshacerla reescribiría el archivo antes de revisarlo")
                    .arg(QString::fromUtf8(sqlite3_db_filename(db, "main"))));
        throw EDatabaseUnavailable(QStringLiteral("La base de datos es de solo lectura; no se guardó ningún cambio"));
    case SQLITE_AUTH:
        throw EStatementRefused();
    default:
        throw rtl::Exception(databaseError(detail));
    }
}

sqlite3_stmt* SqliteConnection::prepare(const QString& sql, bool guarded)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int code = sqlite3_prepare_v3(db_, text.constData(), int(text.size()) + 1, SQLITE_PREPARE_PERSISTENT,
                                        &stmt, &tail);
    if (code != SQLITE_OK)
        fail(code);
    if (!guarded)
        return stmt;
    const bool oneQuery = stmt && onlyBlanks(tail) && sqlite3_stmt_readonly(stmt) && sqlite3_column_count(stmt) > 0;
    if (!oneQuery) {
        sqlite3_finalize(stmt);
        throw EStatementRefused();
    }
    return stmt;
}

SqliteConnection::OwnedStatement SqliteConnection::serverStatement(const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    preparingServerStatement_ = true;
    const int code = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
    preparingServerStatement_ = false;
    OwnedStatement owned(stmt, sqlite3_finalize);
    if (code != SQLITE_OK)
        fail(code);
    return owned;
}

// A resolution runs one long statement text many times over: the text
// shared with the last one looked up is that statement without hashing it.
sqlite3_stmt* SqliteConnection::cached(const QString& sql, bool guarded)
{
    if (last_ && sql.isSharedWith(lastSql_))
        return last_;
    sqlite3_stmt*& stmt = cache_[sql];
    if (!stmt) {
        try {
            stmt = prepare(sql, guarded);
        } catch (...) {
            cache_.remove(sql);
            throw;
        }
    }
    lastSql_ = sql;
    last_ = stmt;
    return stmt;
}

// Every parameter is bound again, so no earlier binding needs clearing.
sqlite3_stmt* SqliteConnection::statement(const QString& sql, const QVariantList& values, bool guarded)
{
    sqlite3_stmt* stmt = cached(sql, guarded);
    if (sqlite3_bind_parameter_count(stmt) != values.size())
        throw rtl::Exception(databaseError(QStringLiteral("la sentencia espera %1 valores y se enviaron %2")
                                               .arg(sqlite3_bind_parameter_count(stmt)).arg(values.size())));
    // The texts are encoded first, since the buffer may move as it grows.
    QByteArray& texts = boundTexts_[stmt];
    texts.resize(0);   // keeps its block
    QVarLengthArray<TextSpan, 64> spans(values.size());
    for (int i = 0; i < values.size(); ++i)
        if (isText(values.at(i)))
            spans[i] = appendUtf8(texts, values.at(i));
    for (int i = 0; i < values.size(); ++i) {
        if (spans[i].start < 0)
            bindOther(stmt, i + 1, values.at(i));
        else
            bindText(stmt, i + 1, texts.constData() + spans[i].start, spans[i].size);
    }
    return stmt;
}

const QList<dataset::ColumnDesc>& SqliteConnection::columnsOf(sqlite3_stmt* stmt, bool hasRow)
{
    Described& described = described_[stmt];
    const int compilation = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (described.compilation == compilation && !described.byValue)
        return described.columns;
    described.columns.clear();
    described.byValue = false;
    const int count = sqlite3_column_count(stmt);
    for (int i = 0; i < count; ++i) {
        ColumnType type;
        const char* declared = sqlite3_column_decltype(stmt, i);
        if (!typeFromDeclaration(declared ? declared : "", type)) {
            described.byValue = true;
            type.type = hasRow ? typeOfValue(sqlite3_column_type(stmt, i)) : dataset::FieldType::String;
        }
        described.columns.append({QString::fromUtf8(sqlite3_column_name(stmt, i)), type.type, type.size, false});
    }
    described.compilation = compilation;
    return described.columns;
}

qint64 SqliteConnection::run(sqlite3_stmt* stmt)
{
    int code;
    while ((code = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (code != SQLITE_DONE)
        fail(code);
    return sqlite3_changes64(db_);
}

StatementUse::~StatementUse()
{
    sqlite3_reset(stmt_);
}

} // namespace appserver
