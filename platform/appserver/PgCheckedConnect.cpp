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
// clerk's; else the clerk's message. It names that server alone: an earlier
// host of the target may have signed the clerk in already.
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
    const QString place = placeOf(server.text, QString::number(server.port));
    return notProvenRefusal(place, foreignServer(place, owner));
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
    QDeadlineTimer deadline{std::chrono::seconds{timeoutSeconds}};
    PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
    while (PQstatus(result.conn) != CONNECTION_BAD && polling != PGRES_POLLING_OK && polling != PGRES_POLLING_FAILED) {
        const int fd = PQsocket(result.conn);
        // libpq stops at CONNECTION_MADE each time it has made a connection,
        // for every host and every retry, and again once TLS is set up on
        // it, always before it sends anything on it. A descriptor and a local
        // port do not tell connections apart: the next one may have both.
        if (checkPeers && fd >= 0 && PQstatus(result.conn) == CONNECTION_MADE) {
            result.refusal = serverEndRefusal(fd);
            if (!result.refusal.isEmpty())
                return result;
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
