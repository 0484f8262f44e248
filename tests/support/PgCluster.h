#pragma once
// A throw-away PostgreSQL cluster for tests: initdb (found through pg_config
// --bindir or the installed cluster versions) into a temporary folder
// (as the postgres user when the test runs as root), started on a free
// loopback port, stopped and removed when the object goes. Local socket
// connections are trusted (the administrator's); TCP ones need a password
// (the clerks'). Failures give the reason instead of skipping anything.

#include <QString>
#include <QTemporaryDir>

class PgCluster {
public:
    PgCluster();
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    // Empty on success, else why the cluster could not be made or started.
    QString start();
    QString stop();

    // The administrator over the cluster's socket folder.
    QString adminTarget() const;
    // A clerk's --server URI over TCP.
    QString clerkUri() const;

private:
    QString run(const QStringList& command) const;
    QString startServer(const QString& data) const;
    QTemporaryDir dir_;
    QString bin_;          // the server's programs, with a trailing slash
    int port_ = 0;
    bool initialized_ = false;
    bool running_ = false;
};
