// Who gets in and what they reach, on both backends: one message and one
// time for a wrong user and a wrong password, only the granted companies
// whatever the client asks, and nothing at all for a connection that did
// not sign in or a method call with someone else's credentials.
#include "framework/kit/SClientDataSet.h"
#include "framework/kit/SDCOMConnection.h"
#include "platform/rtl/Exception.h"
#include "tests/platform/appserver/BackendTargets.h"
#include "tests/reliability/CaseCount.h"

#include <QElapsedTimer>
#include <algorithm>

using namespace servertest;
using dataset::FieldType;

namespace {

const QString kRefused = QStringLiteral("Usuario o contraseña incorrectos");

class LoginSecurityTest : public testing::TestWithParam<Kind> {
protected:
    void SetUp() override { target = Targets::shared().fresh(GetParam(), 20); }

    void grant(const QString& user, const QList<int>& companies)
    {
        db::grantUser(*db::openWriter(target.admin, false), user, kPassword, companies);
    }

    Targets::Target target;
};

double medianMs(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

TEST_P(LoginSecurityTest, AWrongUserAndAWrongPasswordLookAlike)
{
    reliability::CaseCount cases;
    const int trials = reliability::scaled(9);
    std::vector<double> unknownUser, wrongPassword;
    for (int i = 0; i < trials; ++i) {
        // Interleaved, so that a machine busy for a while slows both alike.
        for (auto [user, password, samples] : {std::tuple{QStringLiteral("nadie"), kPassword, &unknownUser},
                                               std::tuple{QStringLiteral("demo"), QStringLiteral("mala"), &wrongPassword}}) {
            QElapsedTimer clock;
            clock.start();
            const QString message = messageOf([&] { open(target.clerk, user, password); });
            samples->push_back(double(clock.nsecsElapsed()) / 1e6);
            EXPECT_TRUE(cases.count(message == kRefused)) << user.toStdString() << ": " << message.toStdString();
        }
    }
    // A user that does not exist must not be told apart by a quicker answer:
    // the medians stay within a factor of four, which a loaded machine keeps
    // to and a skipped hash check (a hundred times quicker) does not.
    const double ratio = medianMs(unknownUser) / medianMs(wrongPassword);
    EXPECT_TRUE(cases.count(ratio > 0.25 && ratio < 4.0))
        << "unknown user " << medianMs(unknownUser) << " ms, wrong password " << medianMs(wrongPassword) << " ms";
}

TEST_P(LoginSecurityTest, AClerkReachesOnlyTheGrantedCompaniesWhateverTheClientSends)
{
    reliability::CaseCount cases;
    grant(QStringLiteral("ana"), {3});
    const auto ana = open(target.clerk, QStringLiteral("ana"));
    // Every way a client names a company: the company provider, the catalog
    // and tree providers, the employee provider, a free statement. On SQLite
    // only opening the company is refused: the clerk holds the file itself,
    // and rows of other companies are kept from them by PostgreSQL alone.
    const struct { const char* provider; dataset::ParamList params; const char* sql; bool bothBackends; } asks[] = {
        {"DtsPGnEmpr", company(5, "PSM_COD_EMPR"), "", true},
        {"DtsPNmConce", company(5, "codempr"), "", false},
        {"DtsPNmCtaco", company(7, "CODEMPR"), "", false},
        {"DtsPIcArbCc", company(5, "CODEMPR"), "", false},
        {"DtsPGnNotas", company(7, "CODEMPR"), "", false},
        {"DtsPBiEmple", {{QStringLiteral("PCODEMPR"), FieldType::SmallInt, 5},
                         {QStringLiteral("PCODEMPL"), FieldType::Float, 1000500000.0}}, "", false},
        {"DtsPTemporal", {}, "SELECT * FROM NM_DMOVS WHERE COD_EMPR <> 3", false},
    };
    for (const auto& ask : asks) {
        if (!ask.bothBackends && GetParam() == Kind::Sqlite)
            continue;
        qsizetype rows = 0;
        const QString message = messageOf([&] { rows = read(*ana, QLatin1String(ask.provider), QLatin1String(ask.sql), ask.params).rows.size(); });
        const bool refused = message.contains(QLatin1String("no tiene acceso a la empresa"));
        EXPECT_TRUE(cases.count(refused || (message.isEmpty() && rows == 0)))
            << ask.provider << ": " << rows << " rows, " << message.toStdString();
    }
    EXPECT_TRUE(cases.count(read(*ana, QStringLiteral("DtsPNmConce"), {}, company(3)).rows.size() > 0));

    // A change posted for a company not granted is refused, not written.
    const auto demo = open(target.clerk);
    const Movements other = movements(*demo, QStringLiteral("WHERE COD_EMPR = 5"));
    ASSERT_FALSE(other.values.isEmpty());
    const QString message = messageOf([&] {
        const auto result = ana->applyUpdates(QStringLiteral("DtsPNmDmovs"),
                                              delta(other, {modify(other, 0, {{"MOV_DESC", "DE OTRA EMPRESA"}})}));
        if (result.at(0).applied)
            throw rtl::Exception(QStringLiteral("(aplicado)"));
        throw rtl::Exception(result.at(0).error);
    });
    EXPECT_TRUE(cases.count(message != QLatin1String("(aplicado)"))) << message.toStdString();
    EXPECT_TRUE(cases.count(movements(*demo, QStringLiteral("WHERE MOV_DESC = 'DE OTRA EMPRESA'")).values.isEmpty()));
}

TEST_P(LoginSecurityTest, NothingAnswersAConnectionThatDidNotSignIn)
{
    reliability::CaseCount cases;
    SDCOMConnection connection;
    EXPECT_TRUE(cases.count(messageOf([&] {
        connection.Open(QStringLiteral("DCOM"), QStringLiteral("ZELVAR"), target.clerk, QStringLiteral("demo"), QStringLiteral("mala"));
    }) == kRefused));
    EXPECT_TRUE(cases.count(!connection.Connected()));
    for (const char* provider : {"DtsPTemporal", "DtsPNmConce", "DtsPNmDmovs", "DtsPGnEmpre"}) {
        SClientDataSet query;
        query.SetProviderName(QLatin1String(provider));
        query.SetSQL({QStringLiteral("SELECT * FROM NM_DMOVS")});
        query.RemoteServer = &connection;
        const QString message = messageOf([&] { query.Open(); });
        EXPECT_TRUE(cases.count(!message.isEmpty() && !query.Active())) << provider;
    }
    EXPECT_TRUE(cases.count(!messageOf([&] { connection.AppServer(); }).isEmpty()));
}

TEST_P(LoginSecurityTest, TheRelatedProgramsMethodWantsTheSessionsOwnCredentials)
{
    reliability::CaseCount cases;
    grant(QStringLiteral("ana"), {3});
    const auto server = open(target.clerk);
    const struct { QString credentials; QString user; } asks[] = {
        {QStringLiteral("demo mala 3U"), QStringLiteral("demo")},
        {QStringLiteral("ana ") + kPassword + QStringLiteral(" 3U"), QStringLiteral("ana")},
        {QStringLiteral("demo ") + kPassword + QStringLiteral(" 3U"), QStringLiteral("ana")},
        {QStringLiteral("demo") + kPassword, QStringLiteral("demo")},
        {QString(), QString()},
    };
    for (const auto& ask : asks) {
        QList<dataset::MethodArg> args{{QVariantList{QStringLiteral("\"ZGnTerce\"")}, true},
                                       {ask.credentials, false}, {QStringLiteral("U"), true}, {ask.user, true}, {QVariant(), true}};
        const QString message = messageOf([&] { server->callMethod(QStringLiteral("BuscarPathProgramaArreglo"), args); });
        EXPECT_TRUE(cases.count(message == kRefused && args.at(4).value.isNull())) << ask.credentials.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, LoginSecurityTest, testing::Values(Kind::Sqlite, Kind::Postgres), kindName);

} // namespace
