// The SQLite backend: the session's two connections, the login against the
// users table, and rows streamed from the statement into the sink.
#include "platform/appserver/SqliteBackend.h"

#include "platform/appserver/BackendErrors.h"
#include "platform/appserver/PasswordHash.h"
#include "platform/appserver/SqliteConnection.h"

#include <QFileInfo>
#include <QVarLengthArray>
#include <sqlite3.h>
#include <sys/stat.h>
#include <utility>

namespace appserver {

using dataset::CellView;
using dataset::FieldType;

// The writer is opened at the first save: until then nothing of this
// process may change the file, not even its journal mode.
struct SqliteBackend::Connections {
    Connections(const QString& path, int busyTimeoutMs)
        : reader(path, SqliteConnection::Mode::ReadOnly, busyTimeoutMs) {}
    SqliteConnection reader;
    std::unique_ptr<SqliteConnection> writer;
};

namespace {

// Device and inode of the file, 0 when it is missing or is not a regular
// file (opening a pipe would wait for a writer for ever). A path lookup,
// since only the path tells a file moved away or replaced; the open
// descriptor would still see the old one.
quint64 fileIdentity(const QByteArray& path)
{
    struct stat info {};
    if (::stat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    return (quint64(info.st_dev) << 40) ^ quint64(info.st_ino);
}

[[noreturn]] void throwMissing(const QString& path)
{
    if (QFileInfo::exists(path))
        throw EDatabaseUnavailable(QStringLiteral("%1 no es un archivo de base de datos").arg(path));
    throw EDatabaseUnavailable(QStringLiteral("No se encuentra la base de datos %1").arg(path));
}

// The cell is read through its value: the column calls would each lock and
// check the connection again, three times a text. The value is unprotected,
// which a connection opened without a mutex, used by one thread, allows.
void readCell(sqlite3_stmt* stmt, int i, CellView& cell)
{
    sqlite3_value* value = sqlite3_column_value(stmt, i);
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        cell.kind = CellView::Kind::Null;
        break;
    case SQLITE_INTEGER:
        cell.kind = CellView::Kind::Int;
        cell.integer = sqlite3_value_int64(value);
        break;
    case SQLITE_FLOAT:
        cell.kind = CellView::Kind::Float;
        cell.number = sqlite3_value_double(value);
        break;
    case SQLITE_BLOB:
        cell.kind = CellView::Kind::Blob;
        cell.data = static_cast<const char*>(sqlite3_value_blob(value));
        cell.size = sqlite3_value_bytes(value);
        break;
    default:
        cell.kind = CellView::Kind::Text;
        cell.data = reinterpret_cast<const char*>(sqlite3_value_text(value));
        cell.size = sqlite3_value_bytes(value);
    }
}

} // namespace

SqliteBackend::SqliteBackend(const QString& path, const QString& user, const QString& password, int busyTimeoutMs)
    : path_(path), localPath_(path.toLocal8Bit()), user_(user), busyTimeoutMs_(busyTimeoutMs)
{
    if (fileIdentity(localPath_) == 0)
        throwMissing(path_);
    // The inspector checks the schema as it opens; only a file of this
    // system with the user's password in it is opened for the session.
    {
        SqliteConnection inspector(path_, SqliteConnection::Mode::Inspect, busyTimeoutMs_);
        checkLogin(inspector, password);
    }
    ensureReachable();
}

SqliteBackend::~SqliteBackend() = default;

void SqliteBackend::ensureReachable()
{
    const quint64 id = fileIdentity(localPath_);
    if (id == 0) {
        open_.reset();
        throwMissing(path_);
    }
    // A file put back or replaced is opened afresh: the old connections
    // would keep working on the removed one.
    if (!open_ || id != fileId_) {
        open_.reset();
        open_ = std::make_unique<Connections>(path_, busyTimeoutMs_);
        try {
            confirmSignedIn(open_->reader);
        } catch (...) {
            open_.reset();
            throw;
        }
        fileId_ = id;
    }
    checkedAt_ = std::chrono::steady_clock::now();
}

// The user's stored hash on a connection; empty for an unknown user.
QByteArray SqliteBackend::storedHash(SqliteConnection& db) const
{
    const SqliteConnection::OwnedStatement stmt = db.serverStatement("SELECT USU_CLAV FROM GN_USUAR WHERE USU_CODI = ?1");
    const QByteArray user = user_.toUtf8();
    sqlite3_bind_text(stmt.get(), 1, user.constData(), int(user.size()), SQLITE_TRANSIENT);
    const int code = sqlite3_step(stmt.get());
    if (code != SQLITE_ROW && code != SQLITE_DONE)
        db.fail(code);
    return code == SQLITE_ROW ? QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0)))
                              : QByteArray();
}

void SqliteBackend::checkLogin(SqliteConnection& db, const QString& password)
{
    const QByteArray hash = storedHash(db);
    // An unknown user costs one hash check too, so that the time of the
    // answer does not tell which users exist.
    static const QByteArray standIn = standInHash();
    const bool verified = verifyPassword(hash.isEmpty() ? standIn : hash, password);
    if (hash.isEmpty() || !verified)
        throw ELoginRefused();
    signedInHash_ = hash;
}

// A connection opened after the sign-in reaches the file the password was
// checked in, or one holding the same hash for the user: a file swapped in
// under the path meanwhile is neither read nor written.
void SqliteBackend::confirmSignedIn(SqliteConnection& db) const
{
    if (storedHash(db) != signedInHash_)
        throw EDatabaseUnavailable(QStringLiteral("La base de datos %1 ya no guarda la contraseña con la que %2 "
                                                  "inició sesión (se reemplazó el archivo o cambió la contraseña); "
                                                  "vuelva a iniciar sesión")
                                       .arg(path_, user_));
}

QString SqliteBackend::placeholder(int n) const
{
    return QStringLiteral("?%1").arg(n);
}

QString SqliteBackend::matchCondition(const QString& column, FieldType type, int n) const
{
    // Stored texts may carry padding and dates another program's form.
    const QString value = placeholder(n);
    switch (type) {
    case FieldType::FixedChar:
        return QStringLiteral("rtrim(%1) IS rtrim(%2)").arg(column, value);
    case FieldType::DateTime:
        return QStringLiteral("datetime(%1) IS datetime(%2)").arg(column, value);
    default:
        return QStringLiteral("%1 IS %2").arg(column, value);
    }
}

void SqliteBackend::query(const QString& sql, const QVariantList& values, dataset::RowSink& sink)
{
    // A read trusts a check this recent: the description fields query once
    // for every movement that comes into view, and a path lookup before each
    // would cost more than the query. A removed file still fails the next
    // write, which always checks, and every read after that.
    constexpr std::chrono::milliseconds kReadTrust{250};
    if (!open_ || std::chrono::steady_clock::now() - checkedAt_ > kReadTrust)
        ensureReachable();
    SqliteConnection& db = open_->reader;
    StatementUse use(db.statement(sql, values, true));
    sqlite3_stmt* stmt = use.get();
    int code = sqlite3_step(stmt);
    if (code != SQLITE_ROW && code != SQLITE_DONE)
        db.fail(code);
    sink.columns(db.columnsOf(stmt, code == SQLITE_ROW));
    QVarLengthArray<CellView, 32> cells(sqlite3_column_count(stmt));
    while (code == SQLITE_ROW) {
        for (int i = 0; i < int(cells.size()); ++i)
            readCell(stmt, i, cells[i]);
        sink.row(cells.data(), int(cells.size()));
        code = sqlite3_step(stmt);
    }
    if (code != SQLITE_DONE)
        db.fail(code);
}

void SqliteBackend::begin()
{
    ensureReachable();
    // SQLite opens a read-only file read-only for good; once the file may be
    // written again, only new connections write to it and read what it wrote.
    const bool stale = open_->reader.immutable() || (open_->writer && sqlite3_db_readonly(open_->writer->handle(), "main") == 1);
    if (stale) {
        open_.reset();
        ensureReachable();
    }
    if (!open_->writer)
        open_->writer = std::make_unique<SqliteConnection>(path_, SqliteConnection::Mode::ReadWrite, busyTimeoutMs_);
    SqliteConnection& db = *open_->writer;
    db.run(StatementUse(db.statement(QStringLiteral("BEGIN IMMEDIATE"), {})).get());
    try {
        db.recheckSchema();
        confirmSignedIn(db);
    } catch (...) {
        rollback();
        throw;
    }
    written_.clear();
}

void SqliteBackend::commit()
{
    SqliteConnection& db = *open_->writer;
    db.run(StatementUse(db.statement(QStringLiteral("COMMIT"), {})).get());
}

void SqliteBackend::rollback()
{
    if (open_ && open_->writer && !sqlite3_get_autocommit(open_->writer->handle()))
        sqlite3_exec(open_->writer->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

qint64 SqliteBackend::execute(const QString& sql, const QVariantList& values)
{
    SqliteConnection& db = *open_->writer;
    StatementUse use(db.statement(sql, values));
    return db.run(use.get());
}

// A file on this machine answers at once: each write runs as it comes.
void SqliteBackend::sendWrite(const QString& sql, const QVariantList& values)
{
    written_ << execute(sql, values);
}

QList<qint64> SqliteBackend::finishWrites()
{
    return std::exchange(written_, {});
}

QVariant SqliteBackend::insert(const QString& sql, const QVariantList& values, const QString& /*keyColumn*/)
{
    execute(sql, values);
    return QVariant(qint64(sqlite3_last_insert_rowid(open_->writer->handle())));
}

} // namespace appserver
