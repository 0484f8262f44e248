// Choosing and opening the backend of a session.
#include "platform/appserver/ServerFactory.h"

#include "platform/appserver/AppServer.h"
#include "platform/appserver/PgBackend.h"
#include "platform/appserver/SqliteBackend.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/ProtectedFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace appserver {
namespace {

// The home folder: HOME when it is an absolute path, else the account's own.
// Qt would answer the root folder for an unset HOME.
QString homeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    if (QDir::isAbsolutePath(home))
        return home;
    std::vector<char> buffer(16384);
    passwd account {};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &account, buffer.data(), buffer.size(), &found) == 0 && found
        && QDir::isAbsolutePath(QFile::decodeName(found->pw_dir)))
        return QFile::decodeName(found->pw_dir);
    throw rtl::Exception(QStringLiteral("No se encuentra la carpeta personal del usuario (HOME) para la base de datos de "
                                        "demostración; indique la base de datos con --server"));
}

// XDG_DATA_HOME when it is an absolute path (a relative one is ignored, as
// the XDG rules say), else ~/.local/share.
QString userDataFolder()
{
    const QString configured = qEnvironmentVariable("XDG_DATA_HOME");
    return QDir::isAbsolutePath(configured) ? configured : homeFolder() + QStringLiteral("/.local/share");
}

} // namespace

// Decides from the server argument which backend a session gets, and opens it. Both openAppServer
// and protectDatabaseFiles ask this test first and resolve file names through sqlitePath, so they
// agree on the file. Text that is neither a PostgreSQL URI nor starts with a word and an equals
// sign, as host=db does, is taken as a SQLite path.
bool isPostgresTarget(const QString& server)
{
    static const QRegularExpression keyValue(QStringLiteral("^\\s*[A-Za-z_]+\\s*="));
    return server.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || server.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive)
        || keyValue.match(server).hasMatch();
}

QString demoDatabasePath()
{
    const QString configured = qEnvironmentVariable("ZELVAR_DEMO_DB");
    if (!configured.isEmpty())
        return configured;
    return userDataFolder() + QStringLiteral("/zelvar/demo.sqlite");
}

namespace {

QString sqlitePath(const QString& server)
{
    return server.trimmed().isEmpty() ? demoDatabasePath() : server.trimmed();
}

} // namespace

void protectDatabaseFiles(const QString& server)
{
    if (!isPostgresTarget(server))
        rtl::protectFile(sqlitePath(server));
}

std::unique_ptr<dataset::ServerInterface> openAppServer(const ConnectParams& params)
{
    const QString user = params.user.trimmed();
    std::unique_ptr<Backend> backend;
    if (isPostgresTarget(params.server)) {
        backend = std::make_unique<PgBackend>(params.server, user, params.password);
    } else {
        const QString path = sqlitePath(params.server);
        // The file is protected before the backend opens it, so the protection stands even when
        // the login is then refused.
        rtl::protectFile(path);
        backend = std::make_unique<SqliteBackend>(path, user, params.password, params.busyTimeoutMs);
    }
    // Reached only if the backend's constructor did not throw.
    return std::make_unique<AppServer>(std::move(backend), user, SessionSecret(params.password), params.identity);
}

} // namespace appserver
