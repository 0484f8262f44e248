#pragma once
// Who listens where on this machine's TCP ports, read from the kernel's
// tables (/proc/net/tcp and /proc/net/tcp6), and which of those listeners
// the kernel would hand a connection to one exact address and port.
//
// The kernel gives a connection to a socket bound to that very address
// before one bound to the wildcard (0.0.0.0 or ::); a dual-stack socket on
// :: also takes IPv4, and one bound to ::ffff:a.b.c.d takes a.b.c.d. Where
// several sockets share the address and port (SO_REUSEPORT), any of them
// may be chosen, so every one of them counts.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <array>

namespace appserver {

// An address as 16 bytes, IPv4 in its IPv4-mapped form (::ffff:a.b.c.d).
using IpAddress = std::array<unsigned char, 16>;

struct TcpListener {
    IpAddress address{};
    bool ipv4Socket = false;   // from /proc/net/tcp rather than tcp6
    int port = 0;
    long long uid = -1;
};

// The listening sockets of one table's text; table6 for /proc/net/tcp6.
QList<TcpListener> parseListenerTable(QByteArrayView text, bool table6);

// The listeners of this machine, both tables.
QList<TcpListener> machineListeners();

// The listeners that may accept a connection to address:port; empty when
// none would.
QList<TcpListener> acceptingListeners(const QList<TcpListener>& listeners, const IpAddress& address, int port);

bool isLoopback(const IpAddress& address);

} // namespace appserver
