// The sockets of this machine, read from the kernel's tables: lines as the
// kernel prints them, the owner of a connection's server end, and generated tables checked against a plain model of
// the kernel's choice (the best score wins: a socket bound to the very
// address over a wildcard, never one of another port).
#include "platform/appserver/MachineSockets.h"

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <algorithm>
#include <cstring>
#include <random>

using appserver::IpAddress;
using appserver::TcpSocket;

namespace {

IpAddress addressOf(const char* text)
{
    IpAddress address{};
    in_addr v4{};
    if (::inet_pton(AF_INET, text, &v4) == 1) {
        address[10] = address[11] = 0xff;
        std::memcpy(address.data() + 12, &v4, 4);
    } else {
        EXPECT_EQ(::inet_pton(AF_INET6, text, address.data()), 1) << text;
    }
    return address;
}

TEST(MachineSocketsTest, ReadsTheKernelsLinesAsItPrintsThem)
{
    // 127.0.0.1:5432 of uid 116 listening, a connection to it, and ::1:5433 of uid 65534.
    const QByteArray tcp =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
        "   0: 0100007F:1538 00000000:0000 0A 00000000:00000000 00:00000000 00000000   116        0 1092 1 0 100 0 0 10 0\n"
        "   1: 0100007F:1538 0100007F:E487 01 00000000:00000000 00:00000000 00000000 65534        0 1093 1 0 20 4 30 10 -1\n";
    const QByteArray tcp6 =
        "  sl  local_address                         remote_address                        st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
        "   0: 00000000000000000000000001000000:1539 00000000000000000000000000000000:0000 0A 00000000:00000000 00:00000000 00000000 65534        0 2001 1 0 100 0 0 10 0\n";
    const QList<TcpSocket> v4 = appserver::parseSocketTable(tcp, false);
    const QList<TcpSocket> v6 = appserver::parseSocketTable(tcp6, true);
    ASSERT_EQ(v4.size(), 2);
    EXPECT_TRUE(v4.at(0).listening);
    EXPECT_FALSE(v4.at(1).listening);
    // The connection's server end, from the client at 127.0.0.1:58503.
    EXPECT_EQ(appserver::serverEndOwner(v4, addressOf("127.0.0.1"), 5432, addressOf("127.0.0.1"), 0xE487), 65534);
    EXPECT_EQ(appserver::serverEndOwner(v4, addressOf("127.0.0.1"), 5432, addressOf("127.0.0.1"), 0xE488), -1);
    EXPECT_EQ(v4.at(0).address, addressOf("127.0.0.1"));
    EXPECT_EQ(v4.at(0).port, 5432);
    EXPECT_EQ(v4.at(0).uid, 116);
    EXPECT_TRUE(v4.at(0).ipv4Socket);
    ASSERT_EQ(v6.size(), 1);
    EXPECT_EQ(v6.at(0).address, addressOf("::1"));
    EXPECT_EQ(v6.at(0).port, 5433);
    EXPECT_EQ(v6.at(0).uid, 65534);
    EXPECT_FALSE(v6.at(0).ipv4Socket);
    // A damaged line is no listener.
    EXPECT_TRUE(appserver::parseSocketTable("header\n   0: 0100007F:zz 00000000:0000 0A 0 0 0 116\n", false).isEmpty());
}

TEST(MachineSocketsTest, OnlyTheLoopbackRangesAreLoopback)
{
    const struct {
        const char* address;
        bool loopback;
    } cases[] = {{"127.0.0.1", true}, {"127.255.0.9", true}, {"::1", true}, {"::ffff:127.0.0.1", true},
                 {"128.0.0.1", false}, {"10.0.0.1", false}, {"::", false}, {"::2", false}, {"0.0.0.0", false}};
    for (const auto& c : cases)
        EXPECT_EQ(appserver::isLoopback(addressOf(c.address)), c.loopback) << c.address;
}

// One socket of the generated tables, before the kernel prints it.
struct Socket {
    bool ipv4;
    const char* address;
    int port;
    int uid;
    bool listening;
};

// The line the kernel prints: each 32-bit word of the address as hex of
// the word in this machine's byte order.
QByteArray kernelLine(int index, const Socket& socket)
{
    unsigned char bytes[16] = {};
    ::inet_pton(socket.ipv4 ? AF_INET : AF_INET6, socket.address, bytes);
    QByteArray address;
    for (int word = 0; word < (socket.ipv4 ? 1 : 4); ++word) {
        quint32 value = 0;
        std::memcpy(&value, bytes + word * 4, 4);
        address += QByteArray::number(value, 16).rightJustified(8, '0').toUpper();
    }
    return QStringLiteral("%1: %2:%3 %4:0000 %5 00000000:00000000 00:00000000 00000000 %6 0 %7 1 0 100 0 0 10 0\n")
        .arg(index, 4).arg(QString::fromLatin1(address)).arg(socket.port, 4, 16, QLatin1Char('0')).arg(QString(address.size(), u'0'))
        .arg(socket.listening ? QStringLiteral("0A") : QStringLiteral("01")).arg(socket.uid, 5).arg(1000 + index).toUpper().toLatin1();
}

// The model: a listener of the port scores 2 on the very address (an IPv6
// socket on ::ffff:a.b.c.d for a.b.c.d), 1 as a wildcard that covers the
// address (0.0.0.0 for IPv4, :: for either); the best score takes it.
QList<int> modelOwners(const std::vector<Socket>& sockets, const char* destination, int port)
{
    const IpAddress wanted = addressOf(destination);
    const bool wantedIpv4 = std::strchr(destination, '.') && wanted[10] == 0xff;
    std::vector<std::pair<int, int>> scored;
    for (const Socket& socket : sockets) {
        if (!socket.listening || socket.port != port)
            continue;
        const bool wildcard = socket.ipv4 ? !std::strcmp(socket.address, "0.0.0.0") : !std::strcmp(socket.address, "::");
        int score = 0;
        if (addressOf(socket.address) == wanted)
            score = 2;
        else if (wildcard && (wantedIpv4 || !socket.ipv4))
            score = 1;
        if (score)
            scored.emplace_back(score, socket.uid);
    }
    int best = 0;
    for (const auto& entry : scored)
        best = std::max(best, entry.first);
    QList<int> owners;
    for (const auto& entry : scored)
        if (entry.first == best)
            owners << entry.second;
    std::sort(owners.begin(), owners.end());
    return owners;
}

TEST(MachineSocketsTest, TheKernelsChoiceOverGeneratedTables)
{
    const Socket pool[] = {
        {true, "127.0.0.1", 5432, 0, true}, {true, "127.0.0.2", 5432, 1000, true}, {true, "0.0.0.0", 5432, 65534, true},
        {false, "::1", 5432, 65534, true}, {false, "::", 5432, 116, true}, {false, "::ffff:127.0.0.1", 5432, 1001, true},
        {true, "127.0.0.1", 5433, 116, true}, {false, "::1", 5433, 116, true}, {true, "127.0.0.1", 5432, 65534, false},
        {false, "::1", 5432, 0, false}, {true, "0.0.0.0", 5433, 65534, true}, {false, "::", 5433, 1000, true},
    };
    const char* const destinations[] = {"127.0.0.1", "127.0.0.2", "127.0.0.3", "::1", "::ffff:127.0.0.1"};
    std::mt19937 random(20270103);
    for (int round = 0; round < 400; ++round) {
        std::vector<Socket> sockets;
        for (const Socket& socket : pool)
            if (random() % 3 == 0)
                sockets.push_back(socket);
        QByteArray v4 = "header\n", v6 = "header\n";
        for (size_t i = 0; i < sockets.size(); ++i)
            (sockets[i].ipv4 ? v4 : v6) += kernelLine(int(i), sockets[i]);
        const QList<TcpSocket> listeners
            = appserver::parseSocketTable(v4, false) + appserver::parseSocketTable(v6, true);
        for (const char* destination : destinations) {
            for (const int port : {5432, 5433}) {
                QList<int> owners;
                for (const TcpSocket& listener : appserver::acceptingListeners(listeners, addressOf(destination), port))
                    owners << int(listener.uid);
                std::sort(owners.begin(), owners.end());
                ASSERT_EQ(owners, modelOwners(sockets, destination, port)) << "round " << round << ", " << destination << ":" << port
                                                                            << "\n" << v4.toStdString() << v6.toStdString();
            }
        }
    }
}

} // namespace
