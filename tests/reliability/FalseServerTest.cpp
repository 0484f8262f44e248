// A false server of another user's where the first look at the address
// cannot tell it from the administrator's: on the next host of a list, met
// on a connection that reuses the last one's descriptor and local port, and
// behind a certificate of authority the clerk names but another user can
// change. It gets nothing, and the clerk reads that nothing was sent.
#include "platform/appserver/PgCheckedConnect.h"
#include "platform/appserver/PgConnectOptions.h"
#include "tests/reliability/CaseCount.h"
#include "tests/reliability/FakeServer.h"
#include "tests/reliability/FalseServerFiles.h"
#include "tests/reliability/PrivateNetwork.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

namespace {

QByteArray receivedBy(const reliability::FakeServer::Seen& seen)
{
    QByteArray received;
    for (const QByteArray& part : seen.received)
        received += part;
    return received;
}

// The administrator's server on the first host answers that it is starting
// up, so libpq goes on to the second, another user's. The network gives
// every connection the same local port, and libpq's next socket takes the
// descriptor of the one it closed: only a look at each connection made
// finds the other user.
TEST(FalseServerTest, TheNextHostsConnectionIsCheckedThoughItReusesTheLastOnesPort)
{
    reliability::CaseCount cases;
    if (::geteuid() != 0)
        GTEST_SKIP() << "the false servers run as root and as another user, in a network of their own: run as root";
    const reliability::PrivateNetwork network(40000);
    if (!network.entered())
        GTEST_SKIP() << "no network namespace here: " << network.error().toStdString();
    reliability::FakeServer starting(QStringLiteral("tcp:127.0.0.1:5433"), QStringLiteral("starting"), {}, QStringLiteral("root"));
    reliability::FakeServer other(QStringLiteral("tcp:127.0.0.1:5434"), QStringLiteral("cleartext"));
    ASSERT_TRUE(starting.listening()) << starting.error().toStdString();
    ASSERT_TRUE(other.listening()) << other.error().toStdString();
    const QByteArray secret = "Secreto-Para-Nadie-93";
    QList<appserver::ConnectOption> options{{"host", "127.0.0.1,127.0.0.1"}, {"hostaddr", "127.0.0.1,127.0.0.1"},
                                            {"port", "5433,5434"}, {"dbname", "zelvar"}, {"user", "demo"}};
    options << appserver::pgSessionOptions();
    const appserver::CheckedConnection made = appserver::connectChecked(options, secret.constData(), true, 10);
    PQfinish(made.conn);
    const reliability::FakeServer::Seen first = starting.seen(), second = other.seen();
    EXPECT_TRUE(cases.count(first.connections == 1 && second.connections == 1))
        << first.connections << " y " << second.connections << " conexiones";
    EXPECT_TRUE(cases.count(!second.asked && !receivedBy(second).contains(secret)))
        << "pidió " << second.asked << ", recibió " << receivedBy(second).toHex().toStdString();
    EXPECT_TRUE(cases.count(made.refusal.contains(QStringLiteral("127.0.0.1:5434: lo atiende otro usuario"))))
        << made.refusal.toStdString();
}

} // namespace
