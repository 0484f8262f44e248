// The guard of client statements on SQLite: whatever text a client sends,
// it is refused, or it runs as one read-only query that changes nothing,
// attaches nothing and never shows a password hash.
#include "platform/appserver/MovementHistory.h"
#include "platform/appserver/SqliteConnection.h"
#include "platform/rtl/Exception.h"
#include "tests/fuzz/FuzzInput.h"

#include <QDir>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <memory>

namespace {

const char kSecretHash[] = "$argon2id$HASH-DE-PRUEBA";

// The file the guard protects, of this system's schema, and a connection of
// its own to watch it.
class GuardedFile {
public:
    GuardedFile()
    {
        const QByteArray schema = appserver::sqliteSchemaText().toUtf8()
            + "INSERT INTO NM_CONCE VALUES (3, 1, 'uno'), (3, 2, 'dos'), (3, 3, NULL);"
              "INSERT INTO GN_USUAR (USU_CODI, USU_CLAV) VALUES ('demo', '" + kSecretHash + "');";
        path_ = dir_.filePath(QStringLiteral("guard.sqlite"));
        if (sqlite3_open(path_.toUtf8().constData(), &watch_) != SQLITE_OK
            || sqlite3_exec(watch_, schema.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
        state_ = state();
    }
    ~GuardedFile() { sqlite3_close(watch_); }

    const QString& path() const { return path_; }

    // Schema version and contents, as one text.
    QString state() const
    {
        QString text;
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(watch_, "SELECT (SELECT schema_version FROM pragma_schema_version), COUNT(*), "
                                   "TOTAL(COD_CONC), GROUP_CONCAT(NOM_CONC), (SELECT COUNT(*) FROM GN_USUAR) FROM NM_CONCE",
                           -1, &stmt, nullptr);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(stmt); ++i)
                text += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i))) + u'|';
        sqlite3_finalize(stmt);
        return text;
    }
    bool unchanged() const { return state() == state_; }
    bool onlyItsFiles() const
    {
        const QStringList names = QDir(dir_.path()).entryList(QDir::Files);
        return std::all_of(names.begin(), names.end(), [](const QString& name) { return name.startsWith(QLatin1String("guard.sqlite")); });
    }

private:
    QTemporaryDir dir_;
    QString path_;
    sqlite3* watch_ = nullptr;
    QString state_;
};

// Bounds the work of one statement so that a costly query is not a hang.
int stopLongQueries(void* steps)
{
    return ++*static_cast<int*>(steps) > 2000;
}

bool showsTheHash(sqlite3_stmt* stmt)
{
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, i));
        if (bytes && QByteArray(bytes, sqlite3_column_bytes(stmt, i)).contains("HASH-DE-PRUEBA"))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static GuardedFile file;
    static std::unique_ptr<appserver::SqliteConnection> reader;
    static int uses = 0;
    static int steps = 0;
    // The connection caches every statement it prepared; start afresh now and then.
    if (!reader || ++uses % 256 == 0) {
        reader = std::make_unique<appserver::SqliteConnection>(file.path(), appserver::SqliteConnection::Mode::ReadOnly, 0);
        sqlite3_limit(reader->handle(), SQLITE_LIMIT_LENGTH, 1 << 20);
        sqlite3_progress_handler(reader->handle(), 1000, stopLongQueries, &steps);
    }
    const QString sql = fuzz::utf16Of(data, size);
    steps = 0;
    try {
        appserver::StatementUse use(reader->statement(sql, {}, true));
        fuzz::check(sqlite3_stmt_readonly(use.get()), "solo pasan consultas de lectura", sql);
        for (int rows = 0; rows < 100 && sqlite3_step(use.get()) == SQLITE_ROW; ++rows)
            fuzz::check(!showsTheHash(use.get()), "ninguna consulta muestra la clave", sql);
    } catch (const rtl::Exception& refused) {
        fuzz::check(!refused.message().isEmpty(), "un rechazo lleva mensaje", sql);
    }
    fuzz::check(file.unchanged(), "la base de datos no cambia", sql);
    fuzz::check(file.onlyItsFiles(), "no se crean ni adjuntan otros archivos", sql);
    return 0;
}
