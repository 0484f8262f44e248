// Driving PQconnectPoll and looking at each connection's server end.
#include "platform/appserver/PgCheckedConnect.h"

#include "platform/appserver/MachineSockets.h"

#include <QDeadlineTimer>
#include <arpa/inet.h>
#include <cstring>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <vector>

namespace appserver {
namespace {

constexpr long long kFirstOrdinaryUid = 1000;

// One end of a TCP socket as an IPv4-mapped or IPv6 address and a port;
// false for any other socket.
bool endOf(const sockaddr_storage& end, IpAddress& address, int& port)
{
    if (end.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&end);
        address = IpAddress{};
        address[10] = address[11] = 0xff;
        std::memcpy(address.data() + 12, &v4->sin_addr, 4);
        port = ntohs(v4->sin_port);
        return true;
    }
    if (end.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&end);
        std::memcpy(address.data(), &v6->sin6_addr, 16);
        port = ntohs(v6->sin6_port);
        return true;
    }
    return false;
}

// Empty when the socket's server end may have the password: not a loopback
// TCP connection, or one whose server end is a system account's or the
// clerk's; else why not.
QString serverEndRefusal(int fd)
{
    sockaddr_storage local{}, remote{};
    socklen_t localLength = sizeof local, remoteLength = sizeof remote;
    IpAddress client{}, server{};
    int clientPort = 0, serverPort = 0;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0
        || ::getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &remoteLength) != 0
        || !endOf(local, client, clientPort) || !endOf(remote, server, serverPort) || !isLoopback(server))
        return {};
    const long long owner = serverEndOwner(machineSockets(), server, serverPort, client, clientPort);
    if (owner >= 0 && (owner < kFirstOrdinaryUid || owner == ::geteuid()))
        return {};
    char text[INET6_ADDRSTRLEN] = {};
    ::inet_ntop(remote.ss_family, remote.ss_family == AF_INET
                    ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(&remote)->sin_addr)
                    : static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(&remote)->sin6_addr),
                text, sizeof text);
    return owner < 0 ? QStringLiteral("%1 puerto %2: no se halló quién atiende la conexión").arg(QLatin1String(text)).arg(serverPort)
                     : QStringLiteral("%1 puerto %2: lo atiende otro usuario del equipo (uid %3)")
                           .arg(QLatin1String(text)).arg(serverPort).arg(owner);
}

// The local port of the socket, to tell one connection from the next.
int localPort(int fd)
{
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    IpAddress address{};
    int port = 0;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 || !endOf(local, address, port))
        return -1;
    return port;
}

} // namespace

CheckedConnection connectChecked(const QList<ConnectOption>& options, const char* password, bool checkPeers,
                                 int timeoutSeconds)
{
    std::vector<const char*> keys, values;
    for (const ConnectOption& option : options) {
        keys.push_back(option.first.constData());
        values.push_back(option.second.constData());
    }
    keys.push_back("password");
    values.push_back(password);
    keys.push_back(nullptr);
    values.push_back(nullptr);
    CheckedConnection result;
    result.conn = PQconnectStartParams(keys.data(), values.data(), 0);
    // The socket checked last, by its descriptor and local port: libpq may
    // make another for the next host, or again after refused encryption.
    int checkedFd = -1, checkedPort = -1;
    QDeadlineTimer deadline{std::chrono::seconds{timeoutSeconds}};
    PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
    while (PQstatus(result.conn) != CONNECTION_BAD && polling != PGRES_POLLING_OK && polling != PGRES_POLLING_FAILED) {
        const int fd = PQsocket(result.conn);
        const ConnStatusType status = PQstatus(result.conn);
        if (checkPeers && fd >= 0 && status != CONNECTION_STARTED && status != CONNECTION_NEEDED
            && (fd != checkedFd || localPort(fd) != checkedPort)) {
            result.refusal = serverEndRefusal(fd);
            if (!result.refusal.isEmpty())
                return result;
            checkedFd = fd;
            checkedPort = localPort(fd);
            deadline.setRemainingTime(std::chrono::seconds{timeoutSeconds});
        }
        pollfd wait{fd, short(polling == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const int ready = fd < 0 ? 1 : ::poll(&wait, 1, int(std::max<qint64>(deadline.remainingTime(), 0)));
        if (ready == 0) {
            result.timedOut = true;
            return result;
        }
        polling = PQconnectPoll(result.conn);
    }
    return result;
}

} // namespace appserver
