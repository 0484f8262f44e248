// Reading the kernel's tables of TCP sockets.
#include "platform/appserver/MachineSockets.h"

#include <QFile>
#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>

namespace appserver {
namespace {

// Turns the kernel's two TCP tables into socket records and answers who would accept a connection
// and who owns its server end. Both tables go through one parser that stores IPv4 addresses in
// mapped form, so later comparisons work on the same 16 bytes whatever the source. The lookups
// take a list the caller has already read, and so describe the moment of that reading. A system
// socket address is brought into the same form by socketEndOf.
constexpr char kListenState[] = "0A";

IpAddress mappedIpv4(const unsigned char (&bytes)[4])
{
    IpAddress address{};
    address[10] = address[11] = 0xff;
    std::memcpy(address.data() + 12, bytes, 4);
    return address;
}

bool isIpv4Mapped(const IpAddress& address)
{
    static const unsigned char prefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    return std::memcmp(address.data(), prefix, sizeof prefix) == 0;
}

bool isUnspecified(const IpAddress& address, bool ipv4)
{
    static const IpAddress zero{};
    return ipv4 ? address == mappedIpv4({0, 0, 0, 0}) : address == zero;
}

// The kernel prints each 32-bit word of an address as the hex of the word
// in the machine's own byte order: read back the same way, the bytes come
// out in network order on any machine.
bool parseAddress(QByteArrayView hex, bool table6, IpAddress& address)
{
    const int words = table6 ? 4 : 1;
    if (hex.size() != words * 8)
        return false;
    unsigned char bytes[16];
    for (int i = 0; i < words; ++i) {
        bool ok = false;
        const quint32 word = hex.sliced(i * 8, 8).toUInt(&ok, 16);
        if (!ok)
            return false;
        std::memcpy(bytes + i * 4, &word, 4);
    }
    if (table6)
        std::memcpy(address.data(), bytes, 16);
    else
        address = mappedIpv4({bytes[0], bytes[1], bytes[2], bytes[3]});
    return true;
}

// "ADDRESS:PORT" as the kernel prints an end of a socket.
bool parseEnd(const QByteArray& text, bool table6, IpAddress& address, int& port)
{
    const QList<QByteArray> parts = text.split(':');
    bool ok = false;
    if (parts.size() != 2 || !parseAddress(parts.at(0), table6, address))
        return false;
    // The port is hexadecimal too, but already in host order: 1F90 is 8080.
    port = parts.at(1).toInt(&ok, 16);
    return ok;
}

} // namespace

QList<TcpSocket> parseSocketTable(QByteArrayView text, bool table6)
{
    QList<TcpSocket> sockets;
    const QList<QByteArray> lines = QByteArray(text.data(), text.size()).split('\n');
    // sl local_address rem_address st tx:rx tr:when retrnsmt uid ...
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // The kernel pads its columns; simplified() reduces each run of blanks to one so that the
        // field numbers hold.
        const QList<QByteArray> fields = lines.at(i).simplified().split(' ');
        // The empty piece after the last newline has one field and is dropped here.
        if (fields.size() < 8)
            continue;
        TcpSocket socket;
        bool uidOk = false;
        socket.uid = fields.at(7).toLongLong(&uidOk);
        socket.listening = fields.at(3) == kListenState;
        socket.ipv4Socket = !table6;
        if (uidOk && parseEnd(fields.at(1), table6, socket.address, socket.port)
            && parseEnd(fields.at(2), table6, socket.peer, socket.peerPort))
            sockets << socket;
    }
    return sockets;
}

QList<TcpSocket> machineSockets()
{
    QList<TcpSocket> sockets;
    for (const bool table6 : {false, true}) {
        QFile table(QString::fromLatin1(table6 ? "/proc/net/tcp6" : "/proc/net/tcp"));
        if (table.open(QIODevice::ReadOnly))
            sockets << parseSocketTable(table.readAll(), table6);
    }
    return sockets;
}

QList<TcpSocket> acceptingListeners(const QList<TcpSocket>& sockets, const IpAddress& address, int port)
{
    const bool ipv4 = isIpv4Mapped(address);
    QList<TcpSocket> exact, wildcard;
    for (const TcpSocket& listener : sockets) {
        if (!listener.listening || listener.port != port)
            continue;
        if (listener.address == address)
            exact << listener;
        // An IPv6 wildcard may be dual-stack: it counts for IPv4 too.
        else if (isUnspecified(listener.address, listener.ipv4Socket) && (ipv4 || !listener.ipv4Socket))
            wildcard << listener;
    }
    return exact.isEmpty() ? wildcard : exact;
}

// When both ends are on this machine the tables hold the connection twice, with the ends swapped;
// requiring the server's address as the socket's own end picks the server's row and not the
// client's.
long long serverEndOwner(const QList<TcpSocket>& sockets, const IpAddress& server, int serverPort,
                         const IpAddress& client, int clientPort)
{
    for (const TcpSocket& socket : sockets)
        if (!socket.listening && socket.address == server && socket.port == serverPort && socket.peer == client
            && socket.peerPort == clientPort)
            return socket.uid;
    return -1;
}

bool isLoopback(const IpAddress& address)
{
    static const IpAddress ipv6Loopback{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return address == ipv6Loopback || (isIpv4Mapped(address) && address[12] == 127);
}

bool isUnspecifiedAddress(const IpAddress& address)
{
    return isUnspecified(address, true) || isUnspecified(address, false);
}

// `address` must not be null and must point to storage as large as its family's structure. When
// the result is false, `end` is left as it was.
bool socketEndOf(const sockaddr* address, SocketEnd& end)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        unsigned char bytes[4];
        std::memcpy(bytes, &v4->sin_addr, 4);
        end.address = mappedIpv4(bytes);
        end.port = ntohs(v4->sin_port);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
    } else if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        std::memcpy(end.address.data(), &v6->sin6_addr, 16);
        end.port = ntohs(v6->sin6_port);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
    } else {
        return false;
    }
    end.text = QString::fromLatin1(text);
    return true;
}

} // namespace appserver
