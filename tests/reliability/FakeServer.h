#pragma once
// A false PostgreSQL server (zrel_fake_pg) run as another, ordinary user of
// the machine (or as the user it is told), and what it got: whether anyone
// connected, whether it asked for the password and every message a client
// sent after that.

#include <QProcess>
#include <QStringList>
#include <unistd.h>
#include <utility>

namespace reliability {

class FakeServer {
public:
    struct Seen {
        int connections = 0;
        bool asked = false;
        QList<QByteArray> received;   // type byte and body of each message after the request
    };

    // listen as zrel_fake_pg takes it; tls, when given, a certificate and its
    // key; user, whom it runs as.
    FakeServer(const QString& listen, const QString& auth, const QStringList& tls = {},
               const QString& user = QStringLiteral("nobody"))
    {
        QStringList arguments{QStringLiteral("--as"), user, QStringLiteral("--listen"), listen,
                              QStringLiteral("--auth"), auth};
        if (tls.size() == 2)
            arguments << QStringLiteral("--tls") << tls;
        process_.start(QStringLiteral(ZREL_FAKE_PG_PATH), arguments);
        while (process_.waitForReadyRead(10000) || process_.canReadLine()) {
            const QByteArray line = process_.readLine().trimmed();
            if (line.startsWith("escucha ")) {
                port_ = line.mid(8).toInt();
                listening_ = true;
                return;
            }
            if (!process_.canReadLine() && process_.state() == QProcess::NotRunning)
                break;
        }
        error_ = QString::fromLocal8Bit(process_.readAllStandardError());
    }
    ~FakeServer() { stop(); }

    bool listening() const { return listening_; }
    QString error() const { return error_; }
    int port() const { return port_; }

    // Stops it and reads what it wrote.
    Seen seen()
    {
        stop();
        for (const QByteArray& line : output_.split('\n')) {
            if (line == "conexion")
                ++seen_.connections;
            else if (line == "pide")
                seen_.asked = true;
            else if (line.startsWith("recibido "))
                seen_.received << line.mid(9, 1) + QByteArray::fromHex(line.mid(11));
        }
        return std::exchange(seen_, {});
    }

private:
    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.kill();
        process_.waitForFinished(10000);
        output_ += process_.readAllStandardOutput();
    }

    QProcess process_;
    QByteArray output_;
    Seen seen_;
    int port_ = 0;
    bool listening_ = false;
    QString error_;
};

} // namespace reliability
