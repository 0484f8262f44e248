#pragma once
// A network of the calling thread's own while the object lives: loopback
// up, nothing else, and one local port for every connection it makes, so
// that each connection has the port the last one had. The thread's sockets,
// the processes it starts and its reading of /proc/net are in it (the
// thread must be the process's first, as a test's is). Needs root.

#include <QFile>
#include <QString>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace reliability {

class PrivateNetwork {
public:
    explicit PrivateNetwork(int onlyLocalPort)
    {
        original_ = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
        if (original_ < 0 || ::unshare(CLONE_NEWNET) != 0) {
            error_ = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        entered_ = true;
        const int control = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ifreq loopback{};
        std::strncpy(loopback.ifr_name, "lo", IFNAMSIZ - 1);
        loopback.ifr_flags = IFF_UP | IFF_LOOPBACK | IFF_RUNNING;
        if (control < 0 || ::ioctl(control, SIOCSIFFLAGS, &loopback) != 0)
            error_ = QStringLiteral("lo: ") + QString::fromLocal8Bit(std::strerror(errno));
        if (control >= 0)
            ::close(control);
        QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
        if (error_.isEmpty() && (!range.open(QIODevice::WriteOnly) || range.write(QByteArray::number(onlyLocalPort) + ' '
                                     + QByteArray::number(onlyLocalPort) + '\n') < 0 || !range.flush()))
            error_ = QStringLiteral("ip_local_port_range: ") + range.errorString();
        if (!error_.isEmpty())
            leave();
    }
    ~PrivateNetwork() { leave(); }
    PrivateNetwork(const PrivateNetwork&) = delete;
    PrivateNetwork& operator=(const PrivateNetwork&) = delete;

    bool entered() const { return entered_; }
    QString error() const { return error_; }

private:
    void leave()
    {
        if (entered_)
            ::setns(original_, CLONE_NEWNET);
        entered_ = false;
        if (original_ >= 0)
            ::close(original_);
        original_ = -1;
    }

    int original_ = -1;
    bool entered_ = false;
    QString error_;
};

} // namespace reliability
