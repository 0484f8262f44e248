// TDtmGnLibre::ReConsultar against a real demo database.
#include "framework/kit/SClientDataSet.h"
#include "framework/kit/SDCOMConnection.h"
#include "framework/norma/DtmGnLibre.h"
#include "tests/platform/appserver/ServerTestSupport.h"

#include "platform/rtl/Exception.h"

namespace {

// Opens a one-parameter query on a demo SQLite database through ReConsultar, then calls it again
// on the same open dataset with another company. Values go to parameters by position, so {7} fills
// CODEMPR, and a list longer than the parameters is refused with an exception.
TEST(DtmGnLibreTest, ReConsultarReopensWithTheValuesInParameterOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demo.sqlite"));
    servertest::createDemo(path, 0);
    SDCOMConnection connection;
    connection.Open({}, {}, path, QStringLiteral("demo"), servertest::kPassword);

    SClientDataSet paric;
    paric.setObjectName(QStringLiteral("QryNmParIC"));
    paric.SetProviderName(QStringLiteral("DtsPNmParIC"));
    paric.SetSQL({QStringLiteral("SELECT REL_CCOS"), QStringLiteral("FROM NM_PARIC"),
                  QStringLiteral("WHERE COD_EMPR = :CODEMPR")});
    paric.Params().CreateParam(dataset::FieldType::SmallInt, QStringLiteral("CODEMPR"));
    paric.RemoteServer = &connection;

    TDtmGnLibre libre;
    libre.ReConsultar(paric, {7});
    ASSERT_TRUE(paric.Active());
    EXPECT_EQ(paric.RecordCount(), 1);
    EXPECT_EQ(paric.FieldByName(QStringLiteral("REL_CCOS")).AsString().trimmed(), QStringLiteral("N"));
    // The dataset is already open here, so the new value only shows if the query really runs
    // again; no rows still counts as open.
    libre.ReConsultar(paric, {5});
    EXPECT_TRUE(paric.Active());
    EXPECT_EQ(paric.RecordCount(), 0);
    // The lower-case name finds CODEMPR: parameter lookup ignores case.
    EXPECT_EQ(paric.ParamByName(QStringLiteral("codempr")).Value().toInt(), 5);
    EXPECT_THROW(libre.ReConsultar(paric, {3, 4}), rtl::Exception);
}

} // namespace
