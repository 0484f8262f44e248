// SDCOMConnection opened with the start arguments, and client datasets
// working through it end to end: two clerks on one movement, a database
// that goes away and comes back, a new movement edited again in the same
// session. On both backends.
#include "framework/kit/SClientDataSet.h"
#include "framework/kit/SDCOMConnection.h"
#include "platform/rtl/Exception.h"
#include "tests/platform/appserver/BackendTargets.h"

#include <QFile>

using namespace servertest;

namespace {

// Runs each test once per backend on a database made anew, through real SDCOMConnection and
// SClientDataSet objects. The helper connect opens a connection with the start arguments, and
// movements opens a dataset on it, so a test can hold several sessions on the same data. Changes
// travel from the dataset's log through ApplyUpdates to the database, and a new query then reads
// back what was stored. A connection must outlive the datasets opened on it, because they keep its
// address.
class SDCOMConnectionTest : public testing::TestWithParam<Kind> {
protected:
    // A new target for each test keeps one test's edits out of the next. The 30 is the number of
    // movements that an unfiltered query later returns.
    void SetUp() override { target = Targets::shared().fresh(GetParam(), 30); }

    // A refused sign-in leaves through the exception thrown by Open, so a returned connection is
    // an open one.
    std::unique_ptr<SDCOMConnection> connect(const QString& password = kPassword)
    {
        auto connection = std::make_unique<SDCOMConnection>();
        connection->ServerGUID = QStringLiteral("{7C2E5A10-4B8D-4E61-9F03-2A6D81C4E7B9}");
        connection->ServerName = QStringLiteral("ZNmDmovs.ZNmDmovsDmr");
        connection->Open(QStringLiteral("DCOM"), QStringLiteral("ZELVAR"), target.clerk, QStringLiteral("demo"), password);
        return connection;
    }

    // The condition becomes the second line of the statement. Left out, it adds a blank line and
    // the query returns the whole table.
    static std::unique_ptr<SClientDataSet> movements(SDCOMConnection& connection, const QString& where = {})
    {
        auto query = std::make_unique<SClientDataSet>();
        query->setObjectName(QStringLiteral("QryNmDmovs"));
        query->SetProviderName(QStringLiteral("DtsPNmDmovs"));
        query->SetSQL({QStringLiteral("SELECT * FROM NM_DMOVS"), where});
        query->SMainTable = QStringLiteral("NM_DMOVS");
        query->RemoteServer = &connection;
        query->Open();
        return query;
    }

    // Returns void because the ASSERT macros need it. A failed assertion ends this helper but not
    // the test that called it.
    static void locateEmployeeRow(SClientDataSet& query, const QVariant& employee, const QString& contract)
    {
        // The field names are separated by semicolons and the values follow in the same order.
        ASSERT_TRUE(query.Locate(QStringLiteral("COD_EMPL;NRO_CONT"), QVariantList{employee, contract}));
    }

    Targets::Target target;
};

TEST_P(SDCOMConnectionTest, OpensWithTheStartArgumentsAndRefusesAWrongPassword)
{
    EXPECT_EQ(connect()->AppServer().identity().name, QStringLiteral("ZNmDmovs.ZNmDmovsDmr"));
    try {
        connect(QStringLiteral("mala"));
        // Reached if no exception came. FAIL records the failure and returns, so the handler below
        // does not take it for the expected refusal.
        FAIL() << "a wrong password opened the connection";
    } catch (const rtl::Exception& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Usuario o contraseña incorrectos"));
    }
}

// The open begun on its own thread gives what Open gives, and only to an
// Open with the same arguments: another password is checked anew.
TEST_P(SDCOMConnectionTest, ABegunOpenAnswersTheOpenWithTheSameArgumentsOnly)
{
    // The mixed rows matter most. Begun with "mala" and opened with the right password, the
    // connection must sign in; begun rightly and opened with "mala", it must refuse. The early
    // answer may therefore not be used for other arguments.
    const struct {
        const char* begun;
        const char* opened;
        bool signedIn;
    } cases[] = {{"", "", true}, {"mala", "mala", false}, {"mala", "", true}, {"", "mala", false}};
    for (const auto& c : cases) {
        // A blank entry in the table stands for kPassword.
        const auto password = [](const char* given) { return *given ? QString::fromLatin1(given) : kPassword; };
        SDCOMConnection connection;
        connection.ServerGUID = QStringLiteral("{7C2E5A10-4B8D-4E61-9F03-2A6D81C4E7B9}");
        connection.ServerName = QStringLiteral("ZNmDmovs.ZNmDmovsDmr");
        const QString user = QStringLiteral("demo");
        connection.BeginOpen(QStringLiteral("DCOM"), QStringLiteral("ZELVAR"), target.clerk, user, password(c.begun));
        // Beginning the open does not make the connection count as connected, whichever password
        // was given. That waits for Open.
        EXPECT_FALSE(connection.Connected()) << c.begun << " / " << c.opened;
        try {
            connection.Open(QStringLiteral("DCOM"), QStringLiteral("ZELVAR"), target.clerk, user, password(c.opened));
            // Getting past Open is a failure for the rows that expect a refusal, and the handler
            // checks the reverse.
            EXPECT_TRUE(c.signedIn) << c.begun << " / " << c.opened;
            EXPECT_EQ(connection.AppServer().identity().name, QStringLiteral("ZNmDmovs.ZNmDmovsDmr"));
            EXPECT_EQ(movements(connection)->RecordCount(), 30) << c.begun << " / " << c.opened;
        } catch (const rtl::Exception& error) {
            EXPECT_FALSE(c.signedIn) << c.begun << " / " << c.opened;
            EXPECT_EQ(error.message(), QStringLiteral("Usuario o contraseña incorrectos"));
            EXPECT_FALSE(connection.Connected());
        }
    }
}

TEST_P(SDCOMConnectionTest, TheSecondClerksEditIsRefusedAndStaysInItsLog)
{
    const auto first = connect();
    const auto second = connect();
    const auto mine = movements(*first, QStringLiteral("WHERE COD_EMPR = 3"));
    const auto theirs = movements(*second, QStringLiteral("WHERE COD_EMPR = 3"));
    const QVariant employee = mine->FieldByName(QStringLiteral("COD_EMPL")).AsVariant();
    const QString contract = mine->FieldByName(QStringLiteral("NRO_CONT")).AsString();
    // The query has no ORDER BY, so the second clerk looks up the first clerk's row by its values
    // instead of trusting the position.
    locateEmployeeRow(*theirs, employee, contract);

    mine->Edit();
    mine->FieldByName(QStringLiteral("MOV_DESC")).SetAsString(QStringLiteral("CORREGIDO POR ANA"));
    mine->Post();
    EXPECT_EQ(mine->ApplyUpdates(-1), 0);

    theirs->Edit();
    // A different field from the one the first clerk changed, and the change is refused all the
    // same: it does not slip in beside the other edit.
    theirs->FieldByName(QStringLiteral("VAL_TRAN")).SetAsFloat(1.0);
    theirs->Post();
    EXPECT_EQ(theirs->ApplyUpdates(-1), 1);
    EXPECT_EQ(theirs->ChangeCount(), 1);
    EXPECT_TRUE(theirs->UpdateError().contains(QLatin1String("otro usuario"))) << theirs->UpdateError().toStdString();

    // A new query shows what the database holds, whereas the refused dataset still shows its own
    // edit.
    const auto fresh = movements(*second, QStringLiteral("WHERE COD_EMPR = 3"));
    locateEmployeeRow(*fresh, employee, contract);
    EXPECT_EQ(fresh->FieldByName(QStringLiteral("MOV_DESC")).AsString().trimmed(), QStringLiteral("CORREGIDO POR ANA"));
    EXPECT_NE(fresh->FieldByName(QStringLiteral("VAL_TRAN")).AsFloat(), 1.0);
}

TEST_P(SDCOMConnectionTest, ANewMovementCanBeEditedAgainInTheSameSession)
{
    const auto connection = connect();
    // No movement is expected for this employee at first, so exactly one row at the end proves
    // that the second apply updated the new row and did not insert another.
    const auto query = movements(*connection, QStringLiteral("WHERE COD_EMPL = 4242"));
    query->Append();
    query->FieldByName(QStringLiteral("COD_EMPR")).SetAsInteger(3);
    query->FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(4242);
    query->FieldByName(QStringLiteral("TIP_APLI")).SetAsString(QStringLiteral("N"));
    query->FieldByName(QStringLiteral("FEC_PROC")).SetAsDateTime(QDateTime(QDate(2024, 7, 31), QTime(0, 0)));
    query->Post();
    ASSERT_EQ(query->ApplyUpdates(0), 0);
    // Edited without reopening the query, so the dataset must already know enough of the stored
    // row to find it again.
    query->Edit();
    query->FieldByName(QStringLiteral("MOV_DESC")).SetAsString(QStringLiteral("SEGUNDA VERSION"));
    query->Post();
    ASSERT_EQ(query->ApplyUpdates(0), 0) << query->UpdateError().toStdString();

    const auto again = movements(*connection, QStringLiteral("WHERE COD_EMPL = 4242"));
    ASSERT_EQ(again->RecordCount(), 1);
    EXPECT_EQ(again->FieldByName(QStringLiteral("MOV_DESC")).AsString().trimmed(), QStringLiteral("SEGUNDA VERSION"));
}

TEST_P(SDCOMConnectionTest, AnUnreachableDatabaseKeepsTheLogForALaterApply)
{
    const auto connection = connect();
    const auto query = movements(*connection, QStringLiteral("WHERE COD_EMPR = 7"));
    query->Edit();
    query->FieldByName(QStringLiteral("MOV_REFE")).SetAsString(QStringLiteral("REINTENTO"));
    query->Post();

    // The database is made unreachable in the way each backend allows: the SQLite file is renamed,
    // the PostgreSQL server is stopped.
    const QString aside = target.clerk + QStringLiteral(".aparte");
    if (GetParam() == Kind::Sqlite)
        ASSERT_TRUE(QFile::rename(target.clerk, aside));
    else
        ASSERT_EQ(Targets::shared().pg().stop(), QString());
    // An unreachable database throws, unlike a refused change, which is counted in the result. The
    // log must survive the exception.
    EXPECT_THROW(query->ApplyUpdates(0), rtl::Exception);
    EXPECT_EQ(query->ChangeCount(), 1);
    // The database has to be back before the second apply, and the PostgreSQL server is also
    // shared with the other tests.
    if (GetParam() == Kind::Sqlite)
        ASSERT_TRUE(QFile::rename(aside, target.clerk));
    else
        ASSERT_EQ(Targets::shared().pg().start(), QString());

    // Nothing is edited again: the same log is sent a second time and is emptied once the change
    // is stored.
    EXPECT_EQ(query->ApplyUpdates(0), 0);
    EXPECT_EQ(query->ChangeCount(), 0);
    const auto fresh = movements(*connection, QStringLiteral("WHERE MOV_REFE = 'REINTENTO'"));
    EXPECT_EQ(fresh->RecordCount(), 1);
}

// Without this line none of the TEST_P cases above would run. kindName supplies the backend part
// of each test's name.
INSTANTIATE_TEST_SUITE_P(Backends, SDCOMConnectionTest, testing::Values(Kind::Sqlite, Kind::Postgres), kindName);

} // namespace
