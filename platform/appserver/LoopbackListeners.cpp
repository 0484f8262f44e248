// Reading the kernel's tables of TCP sockets and choosing the listeners of
// an address.
#include "platform/appserver/LoopbackListeners.h"

#include <QFile>
#include <cstring>

namespace appserver {
namespace {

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

} // namespace

QList<TcpListener> parseListenerTable(QByteArrayView text, bool table6)
{
    QList<TcpListener> listeners;
    const QList<QByteArray> lines = QByteArray(text.data(), text.size()).split('\n');
    // sl local_address rem_address st tx:rx tr:when retrnsmt uid ...
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).simplified().split(' ');
        if (fields.size() < 8 || fields.at(3) != kListenState)
            continue;
        const QList<QByteArray> local = fields.at(1).split(':');
        TcpListener listener;
        bool portOk = false, uidOk = false;
        if (local.size() != 2 || !parseAddress(local.at(0), table6, listener.address))
            continue;
        listener.port = local.at(1).toInt(&portOk, 16);
        listener.uid = fields.at(7).toLongLong(&uidOk);
        listener.ipv4Socket = !table6;
        if (portOk && uidOk)
            listeners << listener;
    }
    return listeners;
}

QList<TcpListener> machineListeners()
{
    QList<TcpListener> listeners;
    for (const bool table6 : {false, true}) {
        QFile table(QString::fromLatin1(table6 ? "/proc/net/tcp6" : "/proc/net/tcp"));
        if (table.open(QIODevice::ReadOnly))
            listeners << parseListenerTable(table.readAll(), table6);
    }
    return listeners;
}

QList<TcpListener> acceptingListeners(const QList<TcpListener>& listeners, const IpAddress& address, int port)
{
    const bool ipv4 = isIpv4Mapped(address);
    QList<TcpListener> exact, wildcard;
    for (const TcpListener& listener : listeners) {
        if (listener.port != port)
            continue;
        if (listener.address == address)
            exact << listener;
        // An IPv6 wildcard may be dual-stack: it counts for IPv4 too.
        else if (isUnspecified(listener.address, listener.ipv4Socket) && (ipv4 || !listener.ipv4Socket))
            wildcard << listener;
    }
    return exact.isEmpty() ? wildcard : exact;
}

bool isLoopback(const IpAddress& address)
{
    static const IpAddress ipv6Loopback{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return address == ipv6Loopback || (isIpv4Mapped(address) && address[12] == 127);
}

} // namespace appserver
