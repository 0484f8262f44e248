// The movement data module on a small SQLite database: its datasets against
// the application server, the references it takes from the screen, the
// record rules, the description fields and the catalog of a company switch.

#include "data/DtmNmDmovs.h"

#include "framework/kit/SClientDataSet.h"
#include "framework/kit/SDCOMConnection.h"
#include "framework/norma/Application.h"
#include "framework/norma/ExceptionDisplay.h"
#include "platform/rtl/Exception.h"
#include "tests/data/DataFixture.h"

#include <QDateTime>
#include <gtest/gtest.h>

using dataset::Field;
using datatest::Session;

namespace {

// Both texts are compared whole with what the module raises, so a change of wording there has to
// be made here too.
const QString kImputedEdit = QStringLiteral("No se puede modificar el registro si se encuentra en estado Imputado");
const QString kImputedDelete = QStringLiteral("No se puede eliminar el registro si se encuentra en estado Imputado");

// The database is shared by a suite, while each test gets its own session. Tests therefore count
// on finding the fixture's rows unchanged, whatever an earlier test edited or deleted.
class DtmNmDmovsTest : public ::testing::Test {
protected:
    // Runs once for each suite, so DescriptionFieldsTest, which inherits it, gets a folder and
    // database of its own. Both suites use the same static pointer in turn, and deleting the
    // QTemporaryDir removes the files with it.
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir();
        datatest::createFixtureDatabase(databasePath());
    }
    static void TearDownTestSuite() { delete folder; }
    static QString databasePath() { return folder->filePath(QStringLiteral("datos.sqlite")); }

    void SetUp() override
    {
        session = std::make_unique<Session>(databasePath());
        // The catalog has to be loaded before movements are opened, because the description fields
        // search it for each record read.
        session->switchCompany(7);
    }
    void TearDown() override { session.reset(); }

    SClientDataSet& movements() { return *session->dtm->QryNmDmovs; }
    Field& field(const char* name) { return movements().FieldByName(QLatin1String(name)); }
    QStringList& refreshed() { return session->screen->refreshed; }

    // The movements of company 7 in the order they were written.
    void openMovements(const QString& where = QStringLiteral("COD_EMPR = 7"))
    {
        // The order fixes the record numbers the tests use: for company 7, record 1 has EST_MOVI
        // "N", record 2 "S" and record 3 none. A caller whose dataset is already open closes it
        // first.
        movements().SetSQL({QStringLiteral("SELECT * FROM NM_DMOVS WHERE ") + where + QStringLiteral(" ORDER BY ID_DMOV")});
        movements().Open();
    }

    static QTemporaryDir* folder;
    std::unique_ptr<Session> session;
};

QTemporaryDir* DtmNmDmovsTest::folder = nullptr;

// Gives the text as a fixed-width column returns it: filled with blanks, or cut when too long.
// "Sueldo basico" at width 40 is 13 characters and 27 blanks.
QString padded(const QString& text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '), true);
}

// ---- datasets

TEST_F(DtmNmDmovsTest, EveryDatasetIsClosedAtCreationAndOpensOnItsProvider)
{
    // A module of its own, joined to no connection or screen, shows the state right after
    // construction; the session's module has already been through a company switch.
    TDtmNmDmovs fresh;
    ASSERT_EQ(fresh.DataSets().size(), 26);
    for (SClientDataSet* dataSet : fresh.DataSets()) {
        SCOPED_TRACE(dataSet->objectName().toStdString());
        EXPECT_FALSE(dataSet->Active());
        // Dropping the first three letters of the object name gives the provider's: QryNmConce is
        // served by DtsPNmConce.
        EXPECT_EQ(dataSet->ProviderName(), QStringLiteral("DtsP") + dataSet->objectName().mid(3));
        EXPECT_EQ(dataSet->Company, 0);
        EXPECT_FALSE(dataSet->SAuditFields);
        EXPECT_EQ(dataSet->SMainTable, dataSet == fresh.QryNmDmovs ? QStringLiteral("NM_DMOVS") : QString());
        // Each line of the statement ends in CR LF, the last one included, while an empty
        // statement stays empty instead of becoming a lone line end.
        EXPECT_EQ(dataSet->CommandText(), dataSet->SQL().isEmpty() ? QString() : dataSet->SQL().join("\r\n") + "\r\n");
    }

    // The session's data module got the screen's connection: every dataset
    // with a statement opens, and the server returns every declared field.
    for (SClientDataSet* dataSet : session->dtm->DataSets()) {
        // The movements are left out because openMovements gives them their statement.
        if (dataSet->SQL().isEmpty() || dataSet == session->dtm->QryNmDmovs)
            continue;
        SCOPED_TRACE(dataSet->objectName().toStdString());
        // The company switch has already set some parameters, so just the null ones are filled.
        // The values need not match a row: an empty result opens as well as a full one.
        for (int i = 0; i < dataSet->Params().Count(); ++i)
            if (dataSet->Params()[i].IsNull())
                dataSet->Params()[i].SetValue(dataSet->Params()[i].DataType() == dataset::FieldType::String ? QVariant("x")
                                                                                                          : QVariant(7));
        // Catalog datasets are open since the switch, and closing them makes Open run the
        // statement again.
        dataSet->Close();
        EXPECT_NO_THROW(dataSet->Open());
    }
}

// The text is compared character by character, odd blanks such as "a. cod_empr" and those before a
// line end included. Tidying a statement in the module breaks this test.
TEST_F(DtmNmDmovsTest, StatementsKeepTheirBlanksAndParametersTheirTypes)
{
    const struct {
        // A pointer to member lets the table name a dataset without an object; the loop applies it
        // to the session's module.
        SClientDataSet* TDtmNmDmovs::*member;
        QString commandText;
        QStringList params;   // name:type
    } cases[] = {
        {&TDtmNmDmovs::QryNmSapCo,
         "select b.cod_csap, a.nom_ccos\r\nfrom gn_ccost a, nm_sapco b\r\nwhere a.cod_empr = b.cod_empr\r\n"
         "  and a.cod_ccos = b.cod_ccos \r\n  and a.cod_empr = :codempr\r\n",
         {"codempr:2"}},
        {&TDtmNmDmovs::QryBiEmple,
         "select b.nro_cont, a.cod_empl, a.ape_empl, a.nom_empl\r\nfrom   bi_emple a, nm_contr b\r\n"
         "where a.cod_empr = b.cod_empr \r\n    and a.cod_empl = b.cod_empl \r\n    and a. cod_empr = :pcodempr\r\n"
         "    and a.cod_empl = :pcodempl\r\n",
         {"pcodempr:2", "pcodempl:4"}},
        {&TDtmNmDmovs::QryIcArbAr1,
         "SELECT * FROM IC_ARBOL\r\nWHERE EMP_CODI = :CODEMPR\r\n  AND TAR_CODI = 1\r\n  AND ARB_CODI = :ARBCODI\r\n",
         {"CODEMPR:2", "ARBCODI:1"}},
        {&TDtmNmDmovs::QryRepCuen,
         "select CUE_CODI, nom_cuen, NAT_TRAN, VAL_TRAN \r\n from NM_MOVSE M, nm_ctaco C \r\n"
         " where M.COD_EMPR = C.cod_empr\r\n  and M.CUE_CODI = C.cod_cuen\r\n",
         {}},
        {&TDtmNmDmovs::QryNmBepro1,
         "select cod_prov, nom_prov\r\nfrom nm_bepro\r\nwhere cod_empr = :codempr\r\n  and cod_prov = :codprov\r\n"
         "  and ind_prov = :indprov\r\n",
         {"codempr:2", "codprov:2", "indprov:1"}},
        {&TDtmNmDmovs::QryNmEntid, "", {}},
    };
    for (const auto& each : cases) {
        SClientDataSet& dataSet = *(session->dtm->*each.member);
        SCOPED_TRACE(dataSet.objectName().toStdString());
        EXPECT_EQ(dataSet.CommandText(), each.commandText);
        QStringList params;
        // Parameters are listed by position, so their order is checked along with name and type:
        // QryNmBepro1 must give codempr, codprov and indprov in that sequence.
        for (int i = 0; i < dataSet.Params().Count(); ++i)
            params << dataSet.Params()[i].Name() + ":" + QString::number(int(dataSet.Params()[i].DataType()));
        EXPECT_EQ(params, each.params);
    }
}

TEST_F(DtmNmDmovsTest, MovementRecordFollowsTheTableAndShowsTheCompanyName)
{
    openMovements();
    QStringList stored;
    // Fields() also holds the lookup and calculated fields, and the kind filter leaves the table's
    // own columns in their declared order.
    for (Field* each : movements().Fields())
        if (each->FieldKind() == dataset::fkData)
            stored << each->FieldName();
    EXPECT_EQ(stored.join(','), "ACT_USUA,ACT_HORA,ACT_ESTA,COD_EMPR,COD_EMPL,NRO_CONT,FEC_PROC,COD_CONC,CUE_CODI,"
                                "COD_CCOS,ARB_SUCU,ARB_CSUC,ARB_PROY,ARB_CPRO,ARB_AREA,ARB_CARE,TIP_APLI,COD_TERC,"
                                "VAL_TRAN,NAT_TRAN,MOV_DESC,MOV_REFE,PRO_NECH,EST_MOVI,EMP_CODI,VAL_BASE,TER_CODA");
    // The 27 stored columns above and ten description fields, from DtfNmbEmpresa to DtfApeEmpl.
    EXPECT_EQ(movements().FieldCount(), 37);
    EXPECT_EQ(field("MOV_DESC").DisplayLabel(), QStringLiteral("Descripción"));
    EXPECT_EQ(field("DtfNmbCCos").DisplayWidth(), 90);
    EXPECT_EQ(field("DtfNomEmpl").DisplayWidth(), 25);
    EXPECT_TRUE(field("VAL_TRAN").Currency());
    EXPECT_EQ(field("VAL_TRAN").DisplayFormat(), QStringLiteral("#,##0.00"));
    EXPECT_EQ(field("VAL_TRAN").EditFormat(), QStringLiteral("0.00"));
    EXPECT_EQ(field("MOV_REFE").DataType(), dataset::FieldType::String);

    EXPECT_EQ(field("DtfNmbEmpresa").LookupDataSet(), session->screen->CdsGnEmpre);
    // The movements were first read with the company list closed. They are read again once it is
    // open, so that the lookup of company 7 has a row to find.
    session->screen->CdsGnEmpre->Open();
    movements().Close();
    openMovements();
    EXPECT_EQ(field("DtfNmbEmpresa").AsString().trimmed(), QStringLiteral("EMP7"));
}

TEST_F(DtmNmDmovsTest, ReferencesToTheScreenGoWithIt)
{
    for (SClientDataSet* dataSet : session->dtm->DataSets())
        ASSERT_EQ(dataSet->RemoteServer, session->screen->DCOMCnction) << dataSet->objectName().toStdString();
    delete session->screen;
    // Session's destructor deletes this pointer too, so it must be null by then or the screen
    // would be deleted twice.
    session->screen = nullptr;
    for (SClientDataSet* dataSet : session->dtm->DataSets())
        EXPECT_EQ(dataSet->RemoteServer, nullptr);
    // The movements were never opened here: their fields exist on a closed dataset as well.
    EXPECT_EQ(field("DtfNmbEmpresa").LookupDataSet(), nullptr);
}

// ---- record rules

TEST_F(DtmNmDmovsTest, NewMovementTakesItsDefaults)
{
    openMovements();
    // A second of slack on either side allows for a time stored in whole seconds: 10:00:00.700 cut
    // to 10:00:00 still lies after 09:59:59.700.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    movements().Append();
    EXPECT_EQ(field("ACT_USUA").AsString(), QStringLiteral("ana     "));
    EXPECT_GE(field("ACT_HORA").AsDateTime(), before);
    EXPECT_LE(field("ACT_HORA").AsDateTime(), QDateTime::currentDateTime().addSecs(1));
    EXPECT_EQ(field("ACT_ESTA").AsString(), QStringLiteral("A"));
    EXPECT_EQ(field("COD_EMPR").Value(), QVariant(7));
    EXPECT_EQ(field("EMP_CODI").Value(), QVariant(7));
    // The stored type is filled to two characters, but the screen is told of a plain "N" below, so
    // the blanks are taken off on the way.
    EXPECT_EQ(field("TIP_APLI").AsString(), QStringLiteral("N "));
    EXPECT_EQ(field("NAT_TRAN").AsString(), QStringLiteral("D"));
    // These stay null, which is not the same as zero or an empty text.
    for (const char* empty : {"FEC_PROC", "PRO_NECH", "EST_MOVI", "COD_EMPL", "NRO_CONT", "COD_CONC", "VAL_TRAN", "VAL_BASE"})
        EXPECT_TRUE(field(empty).IsNull()) << empty;
    EXPECT_EQ(refreshed().last(), QStringLiteral("N"));
}

// A character the eight-bit set lacks becomes one "?", even the emoji that takes two UTF-16 units.
// The result is then filled or cut to eight: "José" gets four blanks, and "administrador" keeps
// its first eight letters.
TEST_F(DtmNmDmovsTest, AuditUserIsEightBitTextCutToEight)
{
    const struct {
        QString code;
        QString stored;
    } cases[] = {
        {"José", "José    "},
        {"€uro–Ÿ", "€uro–Ÿ  "},
        {"Ωmega", "?mega   "},
        {QString::fromUtf8("\xF0\x9F\x98\x80x"), "?x      "},
        {"administrador", "administ"},
        {"ĉĉĉĉĉĉĉĉĉ", "????????"},
    };
    openMovements();
    for (const auto& each : cases) {
        session->screen->userCode = each.code;
        movements().Append();
        EXPECT_EQ(field("ACT_USUA").AsString(), each.stored) << each.code.toStdString();
        movements().Cancel();
    }
}

TEST_F(DtmNmDmovsTest, NoScreenJoinedIsAClearErrorWhenTheUserIsNeeded)
{
    // Opening the movements needs no user code, so just the Append below fails.
    session->dtm->joinScreen(nullptr);
    openMovements();
    try {
        movements().Append();
        FAIL() << "a new movement without a user code";
    } catch (const rtl::Exception& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("CodiUsua"))) << error.what();
    }
    // The failed Append must leave no half-made record behind: the dataset is back in browse
    // state.
    EXPECT_EQ(movements().State(), dataset::dsBrowse);
}

TEST_F(DtmNmDmovsTest, EditStampsAndCancelRestores)
{
    openMovements();
    const QDateTime written = field("ACT_HORA").AsDateTime();
    movements().Edit();
    EXPECT_EQ(field("ACT_USUA").AsString(), QStringLiteral("ana     "));
    EXPECT_EQ(field("ACT_ESTA").AsString(), QStringLiteral("M"));
    // The fixture's time is a day in January 2024, so the current time is later.
    EXPECT_GT(field("ACT_HORA").AsDateTime(), written);
    movements().Cancel();
    EXPECT_EQ(field("ACT_USUA").AsString(), QStringLiteral("otro    "));
    EXPECT_EQ(field("ACT_ESTA").AsString(), QStringLiteral("A"));
    EXPECT_EQ(field("ACT_HORA").AsDateTime(), written);
    // A cancelled edit leaves no trace in the change log, although Edit itself had already written
    // three fields.
    EXPECT_EQ(movements().ChangeCount(), 0);
}

// Just "S" refuses a change; record 3, with no state at all, may be edited and deleted like record
// 1.
TEST_F(DtmNmDmovsTest, ImputedMovementIsNeitherEditedNorDeleted)
{
    enum Operation { Edit, Delete };
    const struct {
        int recNo;   // 1: "N", 2: "S", 3: empty
        Operation operation;
        bool refused;
    } cases[] = {
        {2, Edit, true}, {2, Delete, true}, {1, Edit, false}, {1, Delete, false}, {3, Edit, false}, {3, Delete, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(testing::Message() << "record " << each.recNo << (each.operation == Edit ? " edit" : " delete"));
        // Reopening reads the stored rows again. Without it the delete of record 1 would leave two
        // records, and the cases on record 3 would have none to go to.
        movements().Close();
        openMovements();
        movements().SetRecNo(each.recNo);
        EXPECT_EQ(movements().CurrentRecordLocked(), each.refused) << "the controls offer no change";
        // Taken before the attempt to show that the refusal comes ahead of the edit stamp: were
        // the order reversed, ACT_ESTA would read "M" afterwards.
        const QVariantList before{field("ACT_ESTA").Value(), field("ACT_USUA").Value()};
        try {
            each.operation == Edit ? movements().Edit() : movements().Delete();
            // Reached when nothing was thrown, so a refused case that gets this far fails here.
            EXPECT_FALSE(each.refused);
        } catch (const std::exception& error) {
            EXPECT_TRUE(each.refused);
            EXPECT_EQ(exceptionText(error), each.operation == Edit ? kImputedEdit : kImputedDelete);
            EXPECT_EQ(movements().State(), dataset::dsBrowse);
            EXPECT_EQ(movements().RecordCount(), 3);
            EXPECT_EQ(movements().ChangeCount(), 0);
            EXPECT_EQ((QVariantList{field("ACT_ESTA").Value(), field("ACT_USUA").Value()}), before);
        }
    }
}

TEST_F(DtmNmDmovsTest, MovementMarkedImputedAndPostedIsThenRefused)
{
    openMovements();
    movements().Edit();
    field("EST_MOVI").SetAsString(QStringLiteral("S"));
    // Post goes through although the record now holds "S", since the rule is applied on entering
    // an edit or a delete. From then on it reads the posted value, with no reload from the server.
    movements().Post();
    EXPECT_THROW(movements().Edit(), rtl::Exception);
    EXPECT_THROW(movements().Delete(), rtl::Exception);
    EXPECT_EQ(movements().RecordCount(), 3);
}

// The number is year * 10000 + month * 100 + day, so 31 December 2014 gives 20140000 + 1200 + 31 =
// 20141231. The time is dropped: 23:59 does not move the date on.
TEST_F(DtmNmDmovsTest, ProcessingDateGivesTheNumericDate)
{
    const struct {
        QVariant date;
        QVariant numeric;
    } cases[] = {
        {QDateTime(QDate(2014, 12, 31), QTime(23, 59)), 20141231.0},
        {QDateTime(QDate(2015, 3, 7), QTime(0, 0)), 20150307.0},
        {QVariant(), QVariant()},
        {QString(), QVariant()},
    };
    openMovements();
    movements().Edit();
    // All cases run in one edit, so the null and empty dates follow a filled one and must clear
    // 20150307 instead of leaving it or giving 0.
    for (const auto& each : cases) {
        field("FEC_PROC").SetValue(each.date);
        EXPECT_EQ(field("PRO_NECH").Value(), each.numeric) << each.date.toString().toStdString();
    }
}

// Looks just at the last type the screen was told of, so repeated notices of one type do no harm.
// An empty text stands for a movement without a type and also for no movement at all.
TEST_F(DtmNmDmovsTest, ConceptCaptionFollowsTheCurrentMovement)
{
    openMovements();
    EXPECT_EQ(refreshed().last(), QStringLiteral("N"));
    movements().Next();   // type "A"
    EXPECT_EQ(refreshed().last(), QStringLiteral("A"));
    movements().Next();   // no type
    EXPECT_EQ(refreshed().last(), QString());
    movements().Append();
    EXPECT_EQ(refreshed().last(), QStringLiteral("N"));
    movements().Cancel();
    // Cancel returns to the record that was current before Append, the third one, which has no
    // type.
    EXPECT_EQ(refreshed().last(), QString());
    movements().First();
    movements().Delete();   // now on the imputed "A"
    EXPECT_EQ(refreshed().last(), QStringLiteral("A"));
    // After the delete the last record is still the untyped one, so the "P" below can come just
    // from the edit.
    movements().Last();
    movements().Edit();
    field("TIP_APLI").SetAsString(QStringLiteral("P"));
    movements().Post();
    EXPECT_EQ(refreshed().last(), QStringLiteral("P"));
    movements().Close();
    EXPECT_EQ(refreshed().last(), QString());
    openMovements(QStringLiteral("COD_EMPR = 99"));
    EXPECT_EQ(refreshed().last(), QString());
    movements().Append();   // the only record is the new one
    EXPECT_EQ(refreshed().last(), QStringLiteral("N"));
}

// ---- description fields

class DescriptionFieldsTest : public DtmNmDmovsTest {
protected:
    void SetUp() override
    {
        DtmNmDmovsTest::SetUp();
        openMovements();
        // The tests work on a new record that is still being inserted, so set can write fields
        // without calling Edit, and each write works the description fields out again.
        movements().Append();
    }
    void set(const char* name, const QVariant& value) { field(name).SetValue(value); }
};

// "N" searches NM_CONCE, while "A" and "P" search NM_BEPRO for the row whose IND_PROV matches.
// Code 10 thus has three names, and code 11 has one under "P" but none under "A". A failed search
// gives an empty text, whereas "O" and a lower-case "n" leave the field unset.
TEST_F(DescriptionFieldsTest, ConceptNameFollowsTheType)
{
    const struct {
        QVariant code;
        QVariant type;
        QVariant name;   // null: left unset
    } cases[] = {
        {QVariant(), "N", ""},
        {10, QVariant(), ""},
        {10, "N", padded("Sueldo basico", 40)},
        {10, "A", padded("Caja de compensacion", 40)},
        {10, "P", padded("Provision de cesantias", 40)},
        {11, "A", ""},
        {11, "P", padded("Solo provision", 40)},
        {12, "N", ""},
        {10, "S", ""},
        {10, "O", QVariant()},
        {10, "n", QVariant()},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(testing::Message() << each.code.toString().toStdString() << "/" << each.type.toString().toStdString());
        set("COD_CONC", each.code);
        set("TIP_APLI", each.type);
        // Value() is compared rather than AsString(), because the text of an unset field would
        // look the same as an empty name.
        EXPECT_EQ(field("DtfNmbConc").Value(), each.name);
    }
}

// "110" is the start of "1105" and still finds nothing, and "CAJA" does not find "caja".
TEST_F(DescriptionFieldsTest, AccountNameIsAnExactCaseSensitiveMatch)
{
    const struct {
        QVariant code;
        QString name;
    } cases[] = {
        {"1105", padded("Caja general", 60)}, {"caja", padded("Cuenta en minusculas", 60)},
        {"CAJA", ""}, {"110", ""}, {QVariant(), ""},
    };
    for (const auto& each : cases) {
        set("CUE_CODI", each.code);
        EXPECT_EQ(field("DtfNmbCuent").Value(), QVariant(each.name)) << each.code.toString().toStdString();
    }
}

// REL_CCOS decides how the code is read. For company 7 it is a number, so " 5 " finds centre 5
// while "5a" and "SAP-08" find none. For company 3 it is a text searched in NM_SAPCO, where "5"
// leads to centre 8 although that company has a centre 5 too. Company 5 has no NM_PARIC row and
// goes by number.
TEST_F(DescriptionFieldsTest, CostCentreNameFollowsTheCompanyRelation)
{
    const struct {
        int company;
        QVariant code;
        QString name;
    } cases[] = {
        {7, "5", "Centro cinco"},  {7, " 5 ", "Centro cinco"}, {7, "-7", "Centro negativo"}, {7, "5a", ""},
        {7, "40000", ""},          {7, "", ""},                {7, QVariant(), ""},          {7, "SAP-08", ""},
        {3, "SAP-08", "Centro ocho de la tres"}, {3, "5", "Centro ocho de la tres"}, {3, "sap-08", ""},
        {5, "5", "Centro cinco de la cinco"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(testing::Message() << each.company << "/" << each.code.toString().toStdString());
        // The cases are grouped by company, so this runs when the group changes. The pending
        // record is dropped before the switch and a new one started under the new company.
        if (Application->Tag != each.company) {
            movements().Cancel();
            session->switchCompany(each.company);
            movements().Append();
        }
        set("COD_CCOS", each.code);
        EXPECT_EQ(field("DtfNmbCCos").AsString().trimmed(), each.name);
    }
}

TEST_F(DescriptionFieldsTest, TreeNamesAreGuardedEachOnItsOwn)
{
    set("ARB_CSUC", "N01");
    set("ARB_CPRO", "N01");
    set("ARB_CARE", "N01");
    // All three codes are the same N01, so the right names prove that each search keeps to its own
    // tree: TAR_CODI 2, 4 and 1.
    EXPECT_EQ(field("DtfNmbSucur").AsString().trimmed(), QStringLiteral("Sucursal norte"));
    EXPECT_EQ(field("DtfNmbProye").AsString().trimmed(), QStringLiteral("Proyecto norte"));
    EXPECT_EQ(field("DtfNmbArea").AsString().trimmed(), QStringLiteral("Area norte"));
    set("ARB_CARE", "X99");
    EXPECT_EQ(field("DtfNmbArea").Value(), QVariant(QString()));

    // A tree that cannot be searched gives a blank name, and the rest goes on.
    session->dtm->QryIcArbSu->Close();
    set("COD_TERC", 900.0);
    // Writing COD_TERC worked all names out again. ARB_CSUC still holds N01, but its closed tree
    // now yields an empty name instead of the earlier one.
    EXPECT_EQ(field("DtfNmbSucur").Value(), QVariant(QString()));
    EXPECT_EQ(field("DtfNmbProye").AsString().trimmed(), QStringLiteral("Proyecto norte"));
    EXPECT_EQ(field("DtfNmbTerce").AsString(), QStringLiteral("Ana Perez"));
}

TEST_F(DescriptionFieldsTest, ErrorsOutsideTheTreesReachTheOperation)
{
    set("CUE_CODI", "1105");
    session->dtm->QryNmCtaco->Close();
    // The write concerns the third party, yet it fails on the closed account dataset, because any
    // change runs all the searches.
    EXPECT_THROW(set("COD_TERC", 900.0), rtl::Exception);
    movements().Cancel();
    movements().Close();
    session->dtm->QryNmConce->Close();
    // Reading the records works out their names too, so a closed concept dataset makes the opening
    // itself fail.
    EXPECT_THROW(openMovements(), rtl::Exception);
    // The switch reopens the catalog, both datasets closed above included. The movements are then
    // closed before the second try, since the failed one may have left them half open.
    session->switchCompany(7);
    movements().Close();
    EXPECT_NO_THROW(openMovements());
    EXPECT_EQ(field("DtfNomEmpl").AsString().trimmed(), QStringLiteral("Luis"));
}

// When both parts hold text they are trimmed and joined by one blank: "  Ana  " and "  Perez  "
// give "Ana Perez". With one part blank the other is taken as stored, so " Gomez" keeps its
// leading blank and its fill to 40. The long pair is cut at 51 characters: 46, a blank and "Apel".
// Code 905 belongs to company 3, so nothing is found and the name stays unset.
TEST_F(DescriptionFieldsTest, ThirdPartyNameIsComposed)
{
    const struct {
        QVariant code;
        QVariant name;   // null: left unset
    } cases[] = {
        {900.0, "Ana Perez"},
        {901.0, padded(" Gomez", 40)},
        {902.0, padded("Solo nombre", 40)},
        {903.0, ""},
        {904.0, "Nombre de tercero bastante largo para el campo Apel"},
        {905.0, QVariant()},
        {QVariant(), ""},
    };
    for (const auto& each : cases) {
        set("COD_TERC", each.code);
        EXPECT_EQ(field("DtfNmbTerce").Value(), each.name) << each.code.toString().toStdString();
    }
}

TEST_F(DescriptionFieldsTest, EmployeeNamesComeFromTheCurrentCompany)
{
    // A null employee is searched as 0, and the fixture has an employee 0, which makes the search
    // visible.
    EXPECT_EQ(field("DtfNomEmpl").AsString().trimmed(), QStringLiteral("Cero"));   // no employee: asks for 0
    EXPECT_EQ(session->dtm->QryBiEmple->ParamByName("pcodempl").Value(), QVariant(0.0));
    set("COD_EMPL", 100.0);
    set("COD_EMPR", 3);
    // The record now says company 3, but the search still asks for the current company, 7, so the
    // name is not "Luis de la tres". The two contracts of employee 100 give two rows with the same
    // name.
    EXPECT_EQ(field("DtfNomEmpl").Value(), QVariant(padded("Luis", 25)));
    // "Rodriguez de la Santisima" is exactly 25 characters, so the cut leaves no blank at the end.
    EXPECT_EQ(field("DtfApeEmpl").Value(), QVariant(QStringLiteral("Rodriguez de la Santisima")));
    EXPECT_EQ(session->dtm->QryBiEmple->ParamByName("pcodempr").Value(), QVariant(qint16(7)));
    set("COD_EMPL", 555.0);
    // A search without a result blanks both names, so those of employee 100 do not linger.
    EXPECT_EQ(field("DtfNomEmpl").Value(), QVariant(QString()));
    EXPECT_EQ(field("DtfApeEmpl").Value(), QVariant(QString()));
}

// ---- the catalog of a company switch

TEST_F(DtmNmDmovsTest, CatalogHoldsOnlyTheCompanyOfTheLastSwitch)
{
    TDtmNmDmovs& dtm = *session->dtm;
    // Searching before the switch gives the dataset a chance to build its index on company 7,
    // which the same search after the switch must no longer find.
    ASSERT_TRUE(dtm.QryGnTerce->Locate("cod_terc", 900.0));
    session->switchCompany(3);
    for (SClientDataSet* catalog : dtm.LookupCatalog())
        EXPECT_TRUE(catalog->Active()) << catalog->objectName().toStdString();
    EXPECT_EQ(dtm.QryNmParIC->FieldByName("REL_CCOS").AsString(), QStringLiteral("S"));
    EXPECT_EQ(dtm.QryNmConce->RecordCount(), 1);
    EXPECT_EQ(dtm.QryNmConce->FieldByName("nom_conc").AsString().trimmed(), QStringLiteral("Sueldo de la tres"));
    EXPECT_EQ(dtm.QryGnTerce->RecordCount(), 1);
    EXPECT_FALSE(dtm.QryGnTerce->Locate("cod_terc", 900.0));   // the index is the new company's
    EXPECT_TRUE(dtm.QryGnTerce->Locate("cod_terc", 905.0));
    // Company 3 has a single tree row, of TAR_CODI 2, so this dataset is open but empty.
    EXPECT_TRUE(dtm.QryIcArbPr->IsEmpty());
    EXPECT_EQ(dtm.QryNmSapCo->RecordCount(), 2);

    session->switchCompany(5);
    EXPECT_TRUE(dtm.QryNmParIC->IsEmpty());
    // Reading a field of an empty dataset gives an empty text and no error. Since that is not "S",
    // company 5 has its cost centres searched by number.
    EXPECT_EQ(dtm.QryNmParIC->FieldByName("REL_CCOS").AsString(), QString());
    EXPECT_EQ(dtm.QryNmConce->FieldByName("nom_conc").AsString().trimmed(), QStringLiteral("Sueldo de la cinco"));
}

} // namespace
