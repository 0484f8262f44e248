// The demo database: what a fresh machine's ./run opens.
#include "db/CreateDatabase.h"
#include "db/DemoPassword.h"
#include "platform/appserver/RowCollector.h"
#include "platform/appserver/ServerFactory.h"
#include "platform/rtl/Exception.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test builds its own database of 3000 movements and logs in to it, so a test may change the
// file, as the password test does, without touching the others.
class CreateDatabaseTest : public testing::Test {
protected:
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("demo.sqlite"));
        db::CreateOptions options;
        options.target = path;
        options.movements = 3000;
        options.user = QStringLiteral("demo");
        options.password = QStringLiteral("secreta");
        // Every progress report is kept in order, so a test can check the last one after creation
        // has ended.
        options.progress = [this](qint64 done, qint64 total) { progress << QPair<qint64, qint64>(done, total); };
        db::createDatabase(options);
        appserver::ConnectParams params;
        params.server = path;
        params.user = QStringLiteral("demo");
        params.password = QStringLiteral("secreta");
        server = appserver::openAppServer(params);
    }
    // Runs the SQL through the application server, as the demo user, and returns the rows with
    // values in the order of the select list. A COUNT query gives one row of one value, read as
    // at(0).at(0).
    QList<QVariantList> rows(const QString& sql)
    {
        appserver::RowCollector collector;
        server->getRecords(QStringLiteral("DtsPTemporal"), sql, {}, collector);
        return collector.rows;
    }
    // Declared before server and so destroyed after it: the server goes before the directory
    // holding its file is removed.
    QTemporaryDir dir;
    QString path;
    QList<QPair<qint64, qint64>> progress;
    std::unique_ptr<dataset::ServerInterface> server;
};

TEST_F(CreateDatabaseTest, HasTheThreeDemoCompaniesWithTheirCostCentreSwitch)
{
    EXPECT_EQ(rows(QStringLiteral("SELECT COD_EMPR FROM GN_EMPRE ORDER BY 1")),
              (QList<QVariantList>{{3}, {5}, {7}}));
    // Company 5 has no row in this table, so only 3 and 7 come back, one with the switch on and
    // one with it off.
    EXPECT_EQ(rows(QStringLiteral("SELECT COD_EMPR, REL_CCOS FROM NM_PARIC ORDER BY 1")),
              (QList<QVariantList>{{3, QStringLiteral("S")}, {7, QStringLiteral("N")}}));
    // A BMP file begins with the letters BM. The loop would pass on no rows, but the first check
    // has already established that there are three companies.
    for (const QVariantList& logo : rows(QStringLiteral("SELECT BMP_REPO FROM GN_EMPRE")))
        EXPECT_TRUE(logo.at(0).toByteArray().startsWith("BM"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COD_EMPR FROM GN_USEMP WHERE USU_CODI = 'demo' ORDER BY 1")).size(), 3);
}

TEST_F(CreateDatabaseTest, EveryCompanyHasItsCatalogsTreesAndEmployees)
{
    // Counting distinct companies shows how many have at least one matching row, whatever the
    // number of rows. For IC_ARBOL the company and TAR_CODI are packed into one number, so company
    // 3 with code 2 counts as 32.
    const char* const perCompany[] = {
        "SELECT COUNT(DISTINCT COD_EMPR) FROM NM_CONCE", "SELECT COUNT(DISTINCT COD_EMPR) FROM NM_BEPRO WHERE IND_PROV = 'A'",
        "SELECT COUNT(DISTINCT COD_EMPR) FROM NM_BEPRO WHERE IND_PROV = 'P'",
        "SELECT COUNT(DISTINCT COD_EMPR) FROM NM_ENTID WHERE COD_SUCU = 0",
        "SELECT COUNT(DISTINCT COD_EMPR) FROM NM_ENTID WHERE COD_SUCU <> 0",
        "SELECT COUNT(DISTINCT COD_EMPR) FROM NM_CTACO", "SELECT COUNT(DISTINCT COD_EMPR) FROM GN_CCOST",
        "SELECT COUNT(DISTINCT COD_EMPR) FROM NM_SAPCO", "SELECT COUNT(DISTINCT COD_EMPR) FROM GN_TERCE",
        "SELECT COUNT(DISTINCT EMP_CODI * 10 + TAR_CODI) FROM IC_ARBOL",
        "SELECT COUNT(DISTINCT COD_EMPR) FROM NM_CONTR WHERE IND_ACTI = 'I'",
    };
    // Matched to the queries by position, so a query added or moved needs the same change here.
    // The 12 is four TAR_CODI values for each of three companies; the other entries are one per
    // company.
    const int expected[] = {3, 3, 3, 3, 3, 3, 3, 3, 3, 12, 3};
    for (size_t i = 0; i < std::size(perCompany); ++i)
        EXPECT_EQ(rows(QLatin1String(perCompany[i])).at(0).at(0).toInt(), expected[i]) << perCompany[i];
    // Employees with one contract and with two.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM (SELECT COD_EMPR, COD_EMPL FROM NM_CONTR "
                                  "GROUP BY COD_EMPR, COD_EMPL HAVING COUNT(*) = 2)")).at(0).at(0).toInt() > 0, true);
    // The count is 4 only when the listed programs are there; a missing one lowers it.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM GN_PROGR WHERE PRO_CODI IN ('ZNmctaco','ZGnTerce','ZNmContr','ZBiEmple')"))
                  .at(0).at(0).toInt(), 4);
}

TEST_F(CreateDatabaseTest, MovementsCoverEveryTypeNatureAndStateAndPointAtTheCatalogs)
{
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM NM_DMOVS")).at(0).at(0).toInt(), 3000);
    // Each combination becomes one string, and all 60 must occur: 3 companies, 5 values of
    // TIP_APLI, 2 of NAT_TRAN and 2 of EST_MOVI. A null in any part makes the whole string null,
    // which COUNT leaves out.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(DISTINCT COD_EMPR || TIP_APLI || NAT_TRAN || EST_MOVI) FROM NM_DMOVS"))
                  .at(0).at(0).toInt(), 3 * 5 * 2 * 2);
    // Concepts of type N exist in NM_CONCE; contracts in NM_CONTR; dates agree with PRO_NECH.
    const char* const orphans[] = {
        "SELECT COUNT(*) FROM NM_DMOVS M WHERE TIP_APLI = 'N' AND NOT EXISTS "
        "(SELECT 1 FROM NM_CONCE C WHERE C.COD_EMPR = M.COD_EMPR AND C.COD_CONC = M.COD_CONC)",
        "SELECT COUNT(*) FROM NM_DMOVS M WHERE NOT EXISTS "
        "(SELECT 1 FROM NM_CONTR C WHERE C.COD_EMPR = M.COD_EMPR AND C.COD_EMPL = M.COD_EMPL AND C.NRO_CONT = M.NRO_CONT)",
        "SELECT COUNT(*) FROM NM_DMOVS WHERE PRO_NECH <> CAST(strftime('%Y%m%d', FEC_PROC) AS INTEGER)",
        "SELECT COUNT(*) FROM NM_DMOVS M, NM_PARIC P WHERE P.COD_EMPR = M.COD_EMPR AND P.REL_CCOS = 'S' AND NOT EXISTS "
        "(SELECT 1 FROM NM_SAPCO S WHERE S.COD_EMPR = M.COD_EMPR AND S.COD_CSAP = M.COD_CCOS)",
    };
    // Each query counts the rows that break a rule, so 0 is the pass; the check for 3000 rows
    // above keeps an empty table from passing. PRO_NECH is the date as a number, 2024-03-15 giving
    // 20240315. The last query covers only companies whose REL_CCOS is S.
    for (const char* sql : orphans)
        EXPECT_EQ(rows(QLatin1String(sql)).at(0).at(0).toInt(), 0) << sql;
    // Stops here when nothing was reported, because last() needs a list that is not empty.
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), (QPair<qint64, qint64>(3000, 3000)));
}

// A description is written whole within its CHAR(40): the concept, the
// month (its first three letters where the name would not fit) and the year.
TEST_F(CreateDatabaseTest, EveryMovementDescriptionIsWholeWithinItsColumn)
{
    const QStringList months = QStringLiteral("ENERO FEBRERO MARZO ABRIL MAYO JUNIO JULIO AGOSTO SEPTIEMBRE OCTUBRE "
                                              "NOVIEMBRE DICIEMBRE").split(QLatin1Char(' '));
    const QList<QVariantList> descriptions = rows(QStringLiteral("SELECT DISTINCT MOV_DESC FROM NM_DMOVS"));
    ASSERT_GT(descriptions.size(), 100);
    int shortened = 0;
    for (const QVariantList& row : descriptions) {
        const QString description = row.at(0).toString();
        SCOPED_TRACE(description.toStdString());
        const QStringList words = description.split(QLatin1Char(' '));
        // At least three words are needed for a concept, a month and a year, and this also keeps
        // the index size() - 2 in range.
        ASSERT_GE(words.size(), 3);
        EXPECT_LE(description.size(), 40);
        EXPECT_EQ(words.last(), QStringLiteral("2024"));
        const QString& month = words.at(words.size() - 2);
        const bool named = months.contains(month);
        // Puts the full name back in place of the three letters and accepts the short form only if
        // the result passes 40. A 35-character text with SEP would become 35 - 3 + 10 = 42, so it
        // may be short; one of 32 would become 39 and must have the whole name. No two months
        // share their first three letters.
        const bool abbreviated = month.size() == 3 && std::any_of(months.begin(), months.end(), [&](const QString& m) {
            return m.startsWith(month) && description.size() - 3 + m.size() > 40;
        });
        EXPECT_TRUE(named || abbreviated) << "the month whole, or shortened only where it would not fit";
        shortened += abbreviated;
    }
    // Without a shortened month among the rows, the rule above would pass untested.
    EXPECT_GT(shortened, 0) << "the longest concepts in the longest months are among them";
}

TEST_F(CreateDatabaseTest, KeepsOnlyAHashOfThePasswordAndRefusesToOverwrite)
{
    // The server hides the column from clients; read the file itself.
    db::CreateOptions again;
    // The target is the file SetUp has just created, so this second creation must throw.
    again.target = path;
    again.user = QStringLiteral("demo");
    EXPECT_THROW(db::createDatabase(again), rtl::Exception);
    const auto writer = db::openWriter(path, false);
    // Copies the column into a table of another name through a separate writer, so that rows() can
    // then read it over the server connection.
    writer->script(QStringLiteral("CREATE TABLE T_HASH AS SELECT USU_CLAV FROM GN_USUAR"));
    const auto hash = rows(QStringLiteral("SELECT USU_CLAV FROM T_HASH"));
    ASSERT_EQ(hash.size(), 1);
    // An encoded Argon2id hash starts with this marker, so a password stored as plain text fails
    // here.
    EXPECT_TRUE(hash.at(0).at(0).toString().startsWith(QLatin1String("$argon2id$")));
    EXPECT_FALSE(hash.at(0).at(0).toString().contains(QLatin1String("secreta")));
}

TEST(DemoPasswordTest, ComesFromTheSettingOrTheDocumentedDefault)
{
    // Cleared first so that a value set in the shell does not decide the result, and cleared again
    // at the end so that later tests in this process do not inherit it.
    qunsetenv("ZELVAR_PASSWORD");
    EXPECT_EQ(db::demoPassword(), QLatin1String(db::kDefaultDemoPassword));
    qputenv("ZELVAR_PASSWORD", "otra-clave");
    EXPECT_EQ(db::demoPassword(), QStringLiteral("otra-clave"));
    qunsetenv("ZELVAR_PASSWORD");
}

TEST(CreateDatabaseLimitsTest, RefusesMovementCountsOutOfRange)
{
    QTemporaryDir dir;
    db::CreateOptions options;
    options.target = dir.filePath(QStringLiteral("x.sqlite"));
    options.user = QStringLiteral("demo");
    // One above the limit is the smallest count that must be refused, so a limit check off by one
    // fails here.
    options.movements = db::kMaxMovements + 1;
    EXPECT_THROW(db::createDatabase(options), rtl::Exception);
}

} // namespace
