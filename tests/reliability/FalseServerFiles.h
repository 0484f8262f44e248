#pragma once
// Files a false server's test needs: a certificate of the false server's
// own, and a folder anyone may write in.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace reliability {

// A certificate of the false server's own for localhost, made by openssl:
// a server that shows it has proven nothing unless the clerk names it.
class OwnCertificate {
public:
    OwnCertificate()
    {
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2",
                       "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1", "-keyout", key(),
                       "-out", certificate()});
        made_ = openssl.waitForFinished(30000) && openssl.exitCode() == 0;
        error_ = QString::fromLocal8Bit(openssl.readAll());
    }
    bool made() const { return made_; }
    QString error() const { return error_; }
    QString certificate() const { return dir_.filePath(QStringLiteral("servidor.crt")); }
    QString key() const { return dir_.filePath(QStringLiteral("servidor.key")); }

private:
    QTemporaryDir dir_;
    bool made_ = false;
    QString error_;
};

// A folder anyone may write in, as /tmp is, for another user to plant a socket.
class SharedFolder {
public:
    SharedFolder() { ::chmod(dir_.path().toLocal8Bit().constData(), 01777); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_{QStringLiteral("/tmp/zelvar-compartida-XXXXXX")};
};

} // namespace reliability
