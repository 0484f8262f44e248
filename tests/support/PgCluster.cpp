// Creating, starting and stopping the test cluster.
#include "tests/support/PgCluster.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The folder of the server's programs: pg_config's, else the newest
// installed cluster version's; empty when no initdb is found.
QString findServerBinaries()
{
    QStringList candidates;
    QProcess pgConfig;
    pgConfig.start(QStringLiteral("pg_config"), {QStringLiteral("--bindir")});
    // A pg_config that cannot be started also fails this wait, and the search goes on with the
    // versions folder.
    if (pgConfig.waitForFinished(10000) && pgConfig.exitStatus() == QProcess::NormalExit && pgConfig.exitCode() == 0)
        candidates << QString::fromLocal8Bit(pgConfig.readAllStandardOutput()).trimmed();
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList installed = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers, since as text "9" would come before "16"; a name that is no whole
    // number counts as 0 and goes last.
    std::sort(installed.begin(), installed.end(),
              [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& version : std::as_const(installed))
        candidates << versions.filePath(version + QStringLiteral("/bin"));
    for (const QString& folder : std::as_const(candidates))
        if (!folder.isEmpty() && QFile::exists(folder + QStringLiteral("/initdb")))
            return folder + QLatin1Char('/');
    return {};
}

// Binding to port 0 lets the kernel choose a free port, which getsockname then reads back. The
// socket is closed before returning so that the server can bind the port; 0 means that none was
// obtained.
int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool runningAsRoot() { return ::geteuid() == 0; }

} // namespace

PgCluster::PgCluster() = default;

// The body runs before the members are destroyed, so the server is stopped before dir_ removes its
// folder.
PgCluster::~PgCluster()
{
    stop();
}

// Runs one server program and gives an empty string on success, else the reason. As root the
// command goes through runuser, because PostgreSQL's programs refuse to run as root.
QString PgCluster::run(const QStringList& command) const
{
    QStringList full = command;
    if (runningAsRoot())
        full = QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("postgres"),
                           QStringLiteral("--")} + command;
    QProcess process;
    // Merged so that the reason returned below also holds what the program wrote to standard
    // error.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(full.first(), full.mid(1));
    if (!process.waitForStarted(10000))
        return QStringLiteral("no se pudo ejecutar %1: %2").arg(full.first(), process.errorString());
    process.waitForFinished(120000);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("%1 falló: %2").arg(command.first(), QString::fromLocal8Bit(process.readAll()));
    return {};
}

QString PgCluster::start()
{
    if (!dir_.isValid())
        return QStringLiteral("no se pudo crear la carpeta temporal");
    if (bin_.isEmpty())
        bin_ = findServerBinaries();
    if (bin_.isEmpty())
        return QStringLiteral("no está instalado el servidor PostgreSQL (ni pg_config --bindir ni /usr/lib/postgresql/*/bin tienen initdb)");
    // The temporary folder belongs to root and is closed to others; without the change of owner,
    // initdb running as postgres could not write in it.
    if (runningAsRoot()) {
        const passwd* postgres = ::getpwnam("postgres");
        if (!postgres)
            return QStringLiteral("no existe el usuario postgres");
        if (::chown(dir_.path().toLocal8Bit().constData(), postgres->pw_uid, postgres->pw_gid) != 0)
            return QStringLiteral("no se pudo ceder la carpeta temporal al usuario postgres");
    }
    const QString data = dir_.path() + QStringLiteral("/data");
    // Done once per object: a start after a stop finds the same databases again.
    if (!initialized_) {
        const QString error = run({bin_ + QStringLiteral("initdb"), QStringLiteral("-D"), data, QStringLiteral("-U"),
                                   QStringLiteral("postgres"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                                   QStringLiteral("--locale=C"), QStringLiteral("--auth-local=trust"),
                                   QStringLiteral("--auth-host=scram-sha-256")});
        if (!error.isEmpty())
            return error;
        initialized_ = true;
    }
    // Between finding a port free and the server binding it another process
    // may take it (tests run in parallel); then another port is tried.
    const bool fixedPort = port_ != 0;
    QString error;
    for (int attempt = 0; attempt < 5; ++attempt) {
        // A port left from an earlier start is kept, so a restarted cluster answers at the same
        // clerkUri.
        if (!fixedPort)
            port_ = freeLoopbackPort();
        // pg_ctl appends to the log, so an old "Address already in use" would otherwise be taken
        // for the reason of this attempt.
        QFile::remove(dir_.path() + QStringLiteral("/log"));
        error = startServer(data);
        if (error.isEmpty()) {
            running_ = true;
            return {};
        }
        // Only a taken port is worth another try, and only when the port may change; other errors
        // would come back the same.
        if (fixedPort || !error.contains(QLatin1String("Address already in use")))
            break;
    }
    return error;
}

QString PgCluster::startServer(const QString& data) const
{
    // -k puts the socket in the temporary folder, where adminTarget looks for it. Without fsync a
    // crash of the machine could lose data, which matters little for a throw-away cluster.
    const QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off")
                                .arg(port_).arg(dir_.path());
    // With -w pg_ctl returns once the server is ready for connections, so a test can connect right
    // after start.
    const QString error = run({bin_ + QStringLiteral("pg_ctl"), QStringLiteral("-D"), data, QStringLiteral("-l"),
                               dir_.path() + QStringLiteral("/log"), QStringLiteral("-o"), options,
                               QStringLiteral("-w"), QStringLiteral("start")});
    if (error.isEmpty())
        return {};
    // The server's own reason is in the log rather than in pg_ctl's output; start searches this
    // joined text for the taken port.
    QFile log(dir_.path() + QStringLiteral("/log"));
    log.open(QIODevice::ReadOnly);
    return error + QString::fromLocal8Bit(log.readAll());
}

QString PgCluster::stop()
{
    if (!running_)
        return {};
    // Cleared first, so that the destructor does not repeat a stop that failed.
    running_ = false;
    // Fast mode breaks off open sessions instead of waiting for clients to leave.
    return run({bin_ + QStringLiteral("pg_ctl"), QStringLiteral("-D"), dir_.path() + QStringLiteral("/data"),
                QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")});
}

QString PgCluster::adminTarget() const
{
    // libpq takes a host that begins with a slash as a socket folder; the port is still needed,
    // being part of the socket file's name.
    return QStringLiteral("host=%1 port=%2 user=postgres dbname=postgres").arg(dir_.path()).arg(port_);
}

QString PgCluster::clerkUri() const
{
    return QStringLiteral("postgresql://127.0.0.1:%1/postgres").arg(port_);
}
