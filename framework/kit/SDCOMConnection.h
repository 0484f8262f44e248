#pragma once
// SDCOMConnection: the connection to the application server. It carries the
// server's identity (class and program identifier) and holds the
// application-server interface through which every client dataset reaches
// its provider.

#include <QObject>
#include <QString>
#include <memory>

namespace appserver { struct ConnectParams; }
namespace dataset { class ServerInterface; }

class SDCOMConnection : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ServerGUID MEMBER ServerGUID)
    Q_PROPERTY(QString ServerName MEMBER ServerName)

public:
    explicit SDCOMConnection(QObject* owner = nullptr);
    ~SDCOMConnection() override;

    QString ServerGUID;
    QString ServerName;

    bool Connected() const { return server_ != nullptr; }

    // The application-server object; raises when the connection is closed.
    dataset::ServerInterface& AppServer() const;

    // Opens the in-process application server over the backend that
    // `server` picks (a SQLite file, empty for the demo database, or a
    // PostgreSQL URI) and signs the user in; raises with the server's
    // message when it cannot. The protocol and alias select nothing yet:
    // every connection is in process.
    void Open(const QString& protocol, const QString& alias, const QString& server, const QString& user,
              const QString& password);
    // Starts that work (the login's password check is most of it) on a
    // thread of its own while the caller goes on; the next Open with the
    // same arguments and identity takes its outcome, the server or the
    // refusal, instead of signing in again.
    void BeginOpen(const QString& protocol, const QString& alias, const QString& server, const QString& user,
                   const QString& password);

    // Takes an opened server, closing the one it had.
    void attach(std::unique_ptr<dataset::ServerInterface> server);
    void Close();

private:
    struct PendingOpen;
    appserver::ConnectParams connectParams(const QString& protocol, const QString& alias, const QString& server,
                                           const QString& user, const QString& password) const;
    std::unique_ptr<dataset::ServerInterface> server_;
    std::unique_ptr<PendingOpen> pending_;
};
