// The movement report as the data module holds it: made when the screen
// joins, over the screen's company list and the movements as they are open,
// answering its variables through the data module's get-value event, and
// gone with the screen.

#include "data/DtmNmDmovs.h"

#include "framework/kit/SClientDataSet.h"
#include "framework/norma/Application.h"
#include "tests/data/DataFixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using report::BandKind;

namespace {

// One database file serves the whole suite, while each test gets a new session with its own screen
// and data module. The suite owns the folder and the database in it goes with it.
class DtmNmDmovsReportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir();
        datatest::createFixtureDatabase(folder->filePath(QStringLiteral("datos.sqlite")));
    }
    static void TearDownTestSuite() { delete folder; }

    void SetUp() override
    {
        session = std::make_unique<datatest::Session>(folder->filePath(QStringLiteral("datos.sqlite")));
        SClientDataSet& companies = *session->screen->CdsGnEmpre;
        // The fixture opens the company list itself, with the name, tax number and logo columns,
        // because the session is only given the statement here.
        companies.SetSQL({QStringLiteral("SELECT COD_EMPR, INI_EMPR, NOM_EMPR, NIT_EMPR, BMP_REPO FROM GN_EMPRE")});
        companies.Open();
    }
    void TearDown() override { session.reset(); }

    // The movements of one company, as a company switch leaves them.
    void showCompany(int company)
    {
        session->switchCompany(company);
        SClientDataSet& movements = *session->dtm->QryNmDmovs;
        // The statement is replaced while the dataset is closed, so that Open runs the one for the
        // new company.
        movements.Close();
        movements.SetSQL({QStringLiteral("SELECT * FROM NM_DMOVS WHERE COD_EMPR = %1").arg(company)});
        movements.Open();
    }

    QStringList texts(BandKind band)
    {
        // The pages are prepared again on each call, so the texts come from the company and
        // movements current at that moment.
        QStringList found;
        for (const report::Page& page : session->dtm->frxRptNmDmovs->preparePages())
            for (const report::PageItem& item : page.items)
                if (item.band == band && item.kind == report::ObjectKind::Text)
                    found << item.text;
        return found;
    }

    QVariant getValue(const QString& name)
    {
        // The value starts invalid, so a name the handler does not answer can be told from one it
        // answers.
        QVariant value;
        session->dtm->frxRptNmDmovsGetValue(name, value);
        return value;
    }

    static QTemporaryDir* folder;
    std::unique_ptr<datatest::Session> session;
};

QTemporaryDir* DtmNmDmovsReportTest::folder = nullptr;

TEST_F(DtmNmDmovsReportTest, TheReportIsMadeWhenTheCompanyListJoins)
{
    TDtmNmDmovs alone;
    EXPECT_EQ(alone.frxRptNmDmovs, nullptr);
    alone.joinConnection(*session->screen->DCOMCnction, *session->screen->CdsGnEmpre);
    EXPECT_NE(alone.frxRptNmDmovs, nullptr);
    ASSERT_NE(session->dtm->frxRptNmDmovs, nullptr);
}

TEST_F(DtmNmDmovsReportTest, EachRunReportsTheCurrentCompanyAndItsMovements)
{
    // The companies go from three movements to one to none, so rows or a name kept from the run
    // before would show up in the next.
    const struct {
        int company;
        QString name;
        QString count;
    } cases[] = {{7, "Empresa Siete", "3"}, {3, "Empresa Tres", "1"}, {5, "Empresa Cinco", "0"}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.company);
        showCompany(each.company);
        EXPECT_TRUE(texts(BandKind::PageHeader).contains(each.name));
        EXPECT_TRUE(texts(BandKind::Summary).contains(each.count));
        EXPECT_TRUE(texts(BandKind::PageFooter).contains(QStringLiteral("Usuario: ana")));
        // The label is printed once per movement, so company 7 must give it three times and
        // company 5 not at all.
        EXPECT_EQ(texts(BandKind::MasterData).count(QStringLiteral("Identificación")), each.count.toInt());
    }
}

TEST_F(DtmNmDmovsReportTest, GetValueAnswersTheSessionAndLeavesOtherNames)
{
    showCompany(7);
    // The user is changed after the report was made, which shows that the code is read when asked
    // for.
    session->screen->userCode = QStringLiteral("luis");
    EXPECT_EQ(getValue(QStringLiteral("gSmCodEmpr")), QVariant(7));
    EXPECT_EQ(getValue(QStringLiteral("gStCodUsua")), QVariant(QStringLiteral("luis")));
    EXPECT_EQ(getValue(QStringLiteral("gStNomProg")), QVariant(QStringLiteral("ZNmDmov")));
    // Variable names are matched with their case.
    EXPECT_FALSE(getValue(QStringLiteral("gstnomprog")).isValid());
    // Asking the report itself shows that the handler is connected to its event.
    EXPECT_EQ(session->dtm->frxRptNmDmovs->variableValue(QStringLiteral("gStCodUsua")), QVariant(QStringLiteral("luis")));
}

TEST_F(DtmNmDmovsReportTest, TheReportGoesWithItsCompanyList)
{
    showCompany(7);
    // The module lets go of the screen before the screen is deleted.
    session->dtm->joinScreen(nullptr);
    delete session->screen;   // and with it the company list
    session->screen = nullptr;
    EXPECT_EQ(session->dtm->frxRptNmDmovs, nullptr);
    // Company 7 was the current one until now, yet without the report nothing is answered.
    EXPECT_FALSE(getValue(QStringLiteral("gSmCodEmpr")).isValid());
}

} // namespace
