// SClientDataSet: its statement lines make the command text, and it reaches
// its provider through the connection assigned to RemoteServer.

#include "framework/kit/SClientDataSet.h"
#include "framework/kit/SDCOMConnection.h"
#include "platform/dataset/DatabaseError.h"
#include "tests/platform/dataset/MemoryServer.h"

#include <gtest/gtest.h>

namespace {

TEST(SClientDataSetTest, EachLineOfSqlEndsWithCarriageReturnAndLineFeed)
{
    SClientDataSet query;
    query.SetSQL({QStringLiteral("SELECT * FROM IC_ARBOL"), QStringLiteral("WHERE EMP_CODI = :CODEMPR"),
                  QStringLiteral("  AND TAR_CODI = 4")});
    EXPECT_EQ(query.CommandText(),
              QStringLiteral("SELECT * FROM IC_ARBOL\r\nWHERE EMP_CODI = :CODEMPR\r\n  AND TAR_CODI = 4\r\n"));
    EXPECT_EQ(query.SQL().size(), 3);
    query.SetSQL({});
    EXPECT_EQ(query.CommandText(), QString());
    EXPECT_EQ(query.Company, 0);
    EXPECT_FALSE(query.SAuditFields);
    EXPECT_TRUE(query.SMainTable.isEmpty());
}

TEST(SClientDataSetTest, OpensThroughTheConnectionOfRemoteServer)
{
    auto* server = new testing_support::MemoryServer;
    server->providers[QStringLiteral("DtsPNmConce")] = {{{QStringLiteral("cod_conc"), dataset::FieldType::SmallInt}},
                                                        {{5}, {6}}};
    SDCOMConnection connection;
    SClientDataSet query;
    query.setObjectName(QStringLiteral("QryNmConce"));
    query.SetProviderName(QStringLiteral("DtsPNmConce"));
    query.SetSQL({QStringLiteral("select cod_conc from nm_conce")});
    EXPECT_THROW(query.Open(), dataset::DatabaseError) << "no remote server";
    query.RemoteServer = &connection;
    EXPECT_THROW(query.Open(), rtl::Exception) << "the connection is closed";
    EXPECT_FALSE(query.Active());
    connection.attach(server);
    query.Open();
    EXPECT_EQ(query.RecordCount(), 2);
    EXPECT_EQ(server->commandTextsSeen.value(0), QStringLiteral("select cod_conc from nm_conce\r\n"));
}

} // namespace
