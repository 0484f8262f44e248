/*
 * Holds one application server and hands it out by reference while it is open. Opening either
 * signs in directly or takes the result of a sign-in begun earlier on another thread, provided the
 * parameters match. Both paths end in attach, which replaces the current server only after the new
 * one has been obtained, so a refusal leaves the existing connection in place.
 */
#include "framework/kit/SDCOMConnection.h"

#include "platform/appserver/ServerFactory.h"
#include "platform/dataset/ServerInterface.h"
#include "platform/rtl/Exception.h"

#include <future>

namespace {

// Includes the identity, so changing ServerGUID or ServerName after BeginOpen makes Open sign in
// afresh.
bool sameConnection(const appserver::ConnectParams& a, const appserver::ConnectParams& b)
{
    return a.protocol == b.protocol && a.alias == b.alias && a.server == b.server && a.user == b.user
        && a.password == b.password && a.identity.guid == b.identity.guid && a.identity.name == b.identity.name
        && a.busyTimeoutMs == b.busyTimeoutMs;
}

} // namespace

struct SDCOMConnection::PendingOpen {
    appserver::ConnectParams params;
    // A future from std::async waits for its thread when destroyed, so dropping a PendingOpen
    // blocks until the sign-in ends.
    std::future<std::unique_ptr<dataset::ServerInterface>> server;
};

SDCOMConnection::SDCOMConnection(QObject* owner) : QObject(owner) {}

SDCOMConnection::~SDCOMConnection()
{
    Close();
}

dataset::ServerInterface& SDCOMConnection::AppServer() const
{
    if (!server_)
        throw rtl::Exception(QStringLiteral("La conexión con el servidor de aplicaciones no está abierta"));
    return *server_;
}

appserver::ConnectParams SDCOMConnection::connectParams(const QString& protocol, const QString& alias,
                                                       const QString& server, const QString& user,
                                                       const QString& password) const
{
    appserver::ConnectParams params;
    params.protocol = protocol;
    params.alias = alias;
    params.server = server;
    params.user = user;
    params.password = password;
    params.identity = {ServerGUID, ServerName};
    return params;
}

void SDCOMConnection::Open(const QString& protocol, const QString& alias, const QString& server,
                           const QString& user, const QString& password)
{
    const appserver::ConnectParams params = connectParams(protocol, alias, server, user, password);
    // Taken off before its outcome is asked for: a refusal leaves nothing begun.
    const std::unique_ptr<PendingOpen> begun = std::move(pending_);
    if (begun && sameConnection(begun->params, params)) {
        // get waits for the thread if needed and rethrows the exception it ended with.
        attach(begun->server.get());
        return;
    }
    attach(appserver::openAppServer(params));
}

void SDCOMConnection::BeginOpen(const QString& protocol, const QString& alias, const QString& server,
                                const QString& user, const QString& password)
{
    // Waits for an earlier attempt to finish and discards its outcome.
    pending_.reset();
    auto begun = std::make_unique<PendingOpen>();
    begun->params = connectParams(protocol, alias, server, user, password);
    // std::async copies the parameters, so the thread shares nothing with the struct.
    begun->server = std::async(std::launch::async, appserver::openAppServer, begun->params);
    pending_ = std::move(begun);
}

void SDCOMConnection::attach(std::unique_ptr<dataset::ServerInterface> server)
{
    Close();
    server_ = std::move(server);
}

void SDCOMConnection::Close()
{
    server_.reset();
}
