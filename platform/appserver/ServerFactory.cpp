// Choosing and opening the backend of a session.
#include "platform/appserver/ServerFactory.h"

#include "platform/appserver/AppServer.h"
#include "platform/appserver/PgBackend.h"
#include "platform/appserver/SqliteBackend.h"

#include "platform/rtl/ProtectedFiles.h"

#include <QRegularExpression>
#include <QStandardPaths>

namespace appserver {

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
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/zelvar/demo.sqlite");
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
