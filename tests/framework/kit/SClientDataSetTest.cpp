// SClientDataSet: its statement lines make the command text, it reaches its
// provider through the connection assigned to RemoteServer, and its posted
// changes reach the in-process server's tables, where a change another clerk
// overtook is refused and stays with the clerk.

#include "framework/kit/SClientDataSet.h"
#include "framework/kit/SDCOMConnection.h"
#include "platform/dataset/DatabaseError.h"
#include "tests/platform/appserver/ServerTestSupport.h"
#include "tests/platform/dataset/MemoryServer.h"

#include <gtest/gtest.h>

namespace {

// Follows a client dataset from its statement lines to the tables. The lines are joined into the
// command text, Open sends it through the connection in RemoteServer, and ApplyUpdates sends the
// posted changes back the same way. A memory server stands in where the text sent matters, and a
// SQLite demo database where rows must really change.
TEST(SClientDataSetTest, EachLineOfSqlEndsWithCarriageReturnAndLineFeed)
{
    SClientDataSet query;
    query.SetSQL({QStringLiteral("SELECT * FROM IC_ARBOL"), QStringLiteral("WHERE EMP_CODI = :CODEMPR"),
                  QStringLiteral("  AND TAR_CODI = 4")});
    EXPECT_EQ(query.CommandText(),
              QStringLiteral("SELECT * FROM IC_ARBOL\r\nWHERE EMP_CODI = :CODEMPR\r\n  AND TAR_CODI = 4\r\n"));
    EXPECT_EQ(query.SQL().size(), 3);
    // No lines give an empty text, without a lone line ending.
    query.SetSQL({});
    EXPECT_EQ(query.CommandText(), QString());
    EXPECT_EQ(query.Company, 0);
    EXPECT_FALSE(query.SAuditFields);
    EXPECT_TRUE(query.SMainTable.isEmpty());
}

TEST(SClientDataSetTest, OpensThroughTheConnectionOfRemoteServer)
{
    auto owned = std::make_unique<testing_support::MemoryServer>();
    // Ownership moves to the connection in attach, so a plain pointer is kept to read afterwards
    // what the server was sent.
    testing_support::MemoryServer* server = owned.get();
    server->providers[QStringLiteral("DtsPNmConce")] = {{{QStringLiteral("cod_conc"), dataset::FieldType::SmallInt}},
                                                        {{5}, {6}}};
    SDCOMConnection connection;
    SClientDataSet query;
    query.setObjectName(QStringLiteral("QryNmConce"));
    query.SetProviderName(QStringLiteral("DtsPNmConce"));
    query.SetSQL({QStringLiteral("select cod_conc from nm_conce")});
    // Open fails first for want of a connection, then because the connection has no server yet.
    // Neither failure leaves the dataset active, so the third Open works on the same object.
    EXPECT_THROW(query.Open(), dataset::DatabaseError) << "no remote server";
    query.RemoteServer = &connection;
    EXPECT_THROW(query.Open(), rtl::Exception) << "the connection is closed";
    EXPECT_FALSE(query.Active());
    connection.attach(std::move(owned));
    query.Open();
    EXPECT_EQ(query.RecordCount(), 2);
    EXPECT_EQ(server->commandTextsSeen.value(0), QStringLiteral("select cod_conc from nm_conce\r\n"));
}

// One clerk's session on the demo database: a connection and the movements
// of company 3.
struct Clerk {
    explicit Clerk(const QString& database)
    {
        // The server must be attached before the dataset is opened below, as Open goes through it.
        connection.attach(servertest::open(database));
        movements.RemoteServer = &connection;
        movements.SetProviderName(QStringLiteral("DtsPNmDmovs"));
        // Ordering by the key gives each clerk the same first record, which the test edits without
        // searching for it.
        movements.SetSQL({QStringLiteral("SELECT * FROM NM_DMOVS WHERE COD_EMPR = 3 ORDER BY ID_DMOV")});
        movements.Open();
    }
    dataset::Field& description() { return movements.FieldByName(QStringLiteral("MOV_DESC")); }

    // Declared before the dataset, which holds its address, so that it is destroyed after it.
    SDCOMConnection connection;
    SClientDataSet movements;
};

TEST(SClientDataSetTest, PostedChangesReachTheTablesOnceAndAnOvertakenChangeStays)
{
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("demo.sqlite"));
    servertest::createDemo(database, 20);
    Clerk first(database);
    // The second clerk reads the rows before the first applies anything, which makes its copy out
    // of date later.
    Clerk second(database);
    ASSERT_GT(first.movements.RecordCount(), 2);
    const int rows = first.movements.RecordCount();

    first.movements.Edit();
    first.description().SetAsString(QStringLiteral("Primera"));
    // No Post is called: moving on posts the open edit, so "Primera" is in the log together with
    // the deletion of the second row.
    first.movements.Next();
    first.movements.Delete();
    EXPECT_EQ(first.movements.ApplyUpdates(0), 0);
    EXPECT_EQ(first.movements.ChangeCount(), 0);

    second.movements.Edit();
    second.description().SetAsString(QStringLiteral("Segunda"));
    second.movements.Post();
    // The row now holds "Primera", not the value this clerk read, so the one change is refused and
    // counted.
    EXPECT_EQ(second.movements.ApplyUpdates(-1), 1);
    EXPECT_FALSE(second.movements.UpdateError().isEmpty());
    EXPECT_EQ(second.description().AsString().trimmed(), QStringLiteral("Segunda")) << "the clerk's edit stays";

    Clerk third(database);
    EXPECT_EQ(third.movements.RecordCount(), rows - 1);
    EXPECT_EQ(third.description().AsString().trimmed(), QStringLiteral("Primera")) << "nothing of the first clerk's is overwritten";

    third.movements.Edit();
    third.description().SetAsString(QStringLiteral("Tercera"));
    // Append posts the open edit of "Tercera" first, and ApplyUpdates below posts the new row, so
    // both go in one call.
    third.movements.Append();
    third.movements.FieldByName(QStringLiteral("COD_EMPR")).SetAsInteger(3);
    third.description().SetAsString(QStringLiteral("Nueva"));
    EXPECT_EQ(third.movements.ApplyUpdates(0), 0);
    third.movements.Edit();
    third.description().SetAsString(QStringLiteral("Nueva corregida"));
    EXPECT_EQ(third.movements.ApplyUpdates(0), 0) << "an inserted row is found again by the key it was given";
    // Reopening reads the tables instead of the clerk's own copy. The deletion left rows - 1 and
    // the insertion makes it rows again.
    third.movements.Close();
    third.movements.Open();
    EXPECT_EQ(third.movements.RecordCount(), rows);
    EXPECT_EQ(third.description().AsString().trimmed(), QStringLiteral("Tercera"));
    // The new row has the highest key, so the ordered query puts it last.
    third.movements.Last();
    EXPECT_EQ(third.description().AsString().trimmed(), QStringLiteral("Nueva corregida"));
}

} // namespace
