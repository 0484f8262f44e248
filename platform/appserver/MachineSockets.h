#pragma once
// Who holds which TCP sockets on this machine, read from the kernel's
// tables (/proc/net/tcp and /proc/net/tcp6): which listeners the kernel
// would hand a connection to one exact address and port, and whose is the
// server's end of a connection once it is made.
//
// The kernel gives a connection to a socket bound to that very address
// before one bound to the wildcard (0.0.0.0 or ::); a dual-stack socket on
// :: also takes IPv4, and one bound to ::ffff:a.b.c.d takes a.b.c.d. Where
// several sockets share the address and port (SO_REUSEPORT), any of them
// may be chosen, so every one of them counts.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <array>

struct sockaddr;

namespace appserver {

// An address as 16 bytes, IPv4 in its IPv4-mapped form (::ffff:a.b.c.d).
using IpAddress = std::array<unsigned char, 16>;

struct TcpSocket {
    IpAddress address{};   // its own end
    int port = 0;
    IpAddress peer{};      // the other end; zero for a listener
    int peerPort = 0;
    bool listening = false;
    bool ipv4Socket = false;   // from /proc/net/tcp rather than tcp6
    long long uid = -1;        // a connection accepted by a listener has the listener's
};

// The sockets of one table's text; table6 for /proc/net/tcp6.
QList<TcpSocket> parseSocketTable(QByteArrayView text, bool table6);

// The sockets of this machine, both tables.
QList<TcpSocket> machineSockets();

// The listeners that may accept a connection to address:port; empty when
// none would.
QList<TcpSocket> acceptingListeners(const QList<TcpSocket>& sockets, const IpAddress& address, int port);

// The owner of the server's end of the connection from client:clientPort
// to server:serverPort; -1 when there is none.
long long serverEndOwner(const QList<TcpSocket>& sockets, const IpAddress& server, int serverPort,
                         const IpAddress& client, int clientPort);

bool isLoopback(const IpAddress& address);

// 0.0.0.0 or ::, which a connection takes for this machine itself.
bool isUnspecifiedAddress(const IpAddress& address);

// One end of a TCP socket: its address, its port and the address's numeric
// text, as libpq's hostaddr takes it.
struct SocketEnd {
    IpAddress address{};
    int port = 0;
    QString text;
};

// The end an IPv4 or IPv6 socket address names; false for any other family.
bool socketEndOf(const sockaddr* address, SocketEnd& end);

} // namespace appserver
