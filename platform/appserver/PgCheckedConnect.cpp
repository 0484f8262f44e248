// Driving PQconnectPoll and looking at each connection's server end.
#include "platform/appserver/PgCheckedConnect.h"

#include "platform/appserver/MachineSockets.h"
#include "platform/appserver/PgConnectPlan.h"

#include <QDeadlineTimer>
#include <libpq-fe.h>
#include <poll.h>
#include <sys/socket.h>
#include <algorithm>
#include <vector>

namespace appserver {
namespace {

// Empty when the socket's server end may have the password: not a loopback
// TCP connection, or one whose server end is a system account's or the
// clerk's; else why not.
QString serverEndRefusal(int fd)
{
    sockaddr_storage local{}, remote{};
    socklen_t localLength = sizeof local, remoteLength = sizeof remote;
    SocketEnd client, server;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0
        || ::getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &remoteLength) != 0
        || !socketEndOf(reinterpret_cast<sockaddr*>(&local), client)
        || !socketEndOf(reinterpret_cast<sockaddr*>(&remote), server) || !isLoopback(server.address))
        return {};
    const long long owner = serverEndOwner(machineSockets(), server.address, server.port, client.address, client.port);
    if (isAdministratorsOrClerks(owner))
        return {};
    return foreignServer(placeOf(server.text, QString::number(server.port)), owner);
}

// The local port of the socket, to tell one connection from the next.
int localPort(int fd)
{
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    SocketEnd end;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0
        || !socketEndOf(reinterpret_cast<sockaddr*>(&local), end))
        return -1;
    return end.port;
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
