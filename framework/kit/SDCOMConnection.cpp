#include "framework/kit/SDCOMConnection.h"

#include "platform/appserver/ServerFactory.h"
#include "platform/dataset/ServerInterface.h"
#include "platform/rtl/Exception.h"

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

void SDCOMConnection::Open(const QString& protocol, const QString& alias, const QString& server,
                           const QString& user, const QString& password)
{
    appserver::ConnectParams params;
    params.protocol = protocol;
    params.alias = alias;
    params.server = server;
    params.user = user;
    params.password = password;
    params.identity = {ServerGUID, ServerName};
    attach(appserver::openAppServer(params));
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
