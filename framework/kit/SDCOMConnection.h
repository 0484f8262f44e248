#pragma once
// SDCOMConnection: the connection to the application server. It carries the
// server's identity (class and program identifier) and holds the
// application-server interface through which every client dataset reaches
// its provider.

#include <QObject>
#include <QString>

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

    // Takes ownership of an opened server.
    void attach(dataset::ServerInterface* server);
    void Close();

private:
    dataset::ServerInterface* server_ = nullptr;
};
