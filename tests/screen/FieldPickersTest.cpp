// The movement screen's pickers on the demo database: the pick query each
// writes for the company, the concept list by movement type, the cost-centre
// list by the company's REL_CCOS, picks that land in the movement, and the
// contract filled in when the employee identification is left.

#include "screen/FieldPickers.h"

#include "data/DescriptionSearch.h"
#include "db/CreateDatabase.h"
#include "db/DatabaseWriter.h"
#include "framework/kit/QbeEditor.h"
#include "framework/kit/SClientDataSet.h"
#include "platform/dataset/Field.h"
#include "tests/capture/CaptureFixture.h"
#include "tests/data/DataFixture.h"

#include <QPushButton>

using fieldpickers::FixedList;

namespace {

// One demo database for the binary, with two more NM_PARIC rows: an empty
// REL_CCOS (company 11) and a null one (company 13).
const QString& demoFile()
{
    // Both statics are built on the first call, the directory before the file, so the lambda
    // writes the database once and later calls return the same path. The directory removes itself
    // at process exit, which keeps the file in place for every fixture. Since all fixtures open
    // this one file, a test that posted a row would change what later tests read.
    static QTemporaryDir dir;
    static const QString file = [] {
        const QString path = dir.filePath(QStringLiteral("demo.sqlite"));
        db::CreateOptions options;
        options.target = path;
        options.movements = 30;
        options.user = datatest::kUser;
        options.password = datatest::kPassword;
        db::createDatabase(options);
        // The rows go in by position, without column names, so each pair must match the table's
        // column order: company first, then REL_CCOS.
        db::openWriter(path, false)->script(QStringLiteral("INSERT INTO NM_PARIC VALUES (11, ''), (13, NULL)"));
        return path;
    }();
    return file;
}

// Each test gets its own connection, capture dialog, picker and datasets over the shared file. The
// picker is bound to the movements, so an accepted pick can be checked by reading fields there,
// and the modal driver answers the windows that a pick opens.
class FieldPickersTest : public ::testing::Test {
protected:
    FieldPickersTest()
    {
        connection.Open(QStringLiteral("DCOM"), QStringLiteral("ZELVAR"), demoFile(), datatest::kUser,
                        datatest::kPassword);
        // The pick shows its list in the dialog that this global points to, so it has to be set
        // before any test calls a pick function.
        Captura = &dialog;
        picker.RemoteServer = &connection;
        picker.DataSet = &movements;
        movements.SetProviderName(QStringLiteral("DtsPNmDmovs"));
        // Only company 3's movements are opened. Tests that pass 12 or 5 to the query writers
        // therefore compare text and do not depend on rows of those companies.
        movements.SetSQL({QStringLiteral("SELECT * FROM NM_DMOVS"), QStringLiteral("WHERE COD_EMPR = 3")});
        movements.RemoteServer = &connection;
        movements.Open();
        // This dataset is set up but left closed, because fillContract is what opens it. The two
        // parameters must exist beforehand under these names, since the tests look them up by name
        // afterwards.
        employees.SetProviderName(QStringLiteral("DtsPBiEmple"));
        employees.RemoteServer = &connection;
        employees.Params().CreateParam(dataset::FieldType::SmallInt, QStringLiteral("PCODEMPR"));
        employees.Params().CreateParam(dataset::FieldType::Float, QStringLiteral("PCODEMPL"));
    }
    // The destructor body runs before the members are destroyed, so the global is cleared while
    // the dialog still exists and never points at a dead one.
    ~FieldPickersTest() override { Captura = nullptr; }

    // A new movement of type type (null when empty).
    void insertMovement(const QString& type = {})
    {
        // The appended row stays unposted, so the movement exists in the client dataset alone and
        // the shared file keeps its contents.
        movements.Append();
        if (!type.isEmpty())
            movements.FieldByName(QStringLiteral("TIP_APLI")).SetAsString(type);
    }

    // The company's NM_PARIC row, as the catalog holds it.
    std::unique_ptr<SClientDataSet> parIC(int company)
    {
        auto query = std::make_unique<SClientDataSet>();
        query->SetProviderName(QStringLiteral("DtsPNmParIC"));
        query->RemoteServer = &connection;
        // The parameter is created and filled before Open, because the query reads it on opening.
        // The cast to 16 bits loses nothing for the company numbers used here, which go up to 13.
        query->Params().CreateParam(dataset::FieldType::SmallInt, QStringLiteral("CODEMPR")).SetAsSmallInt(qint16(company));
        query->Open();
        return query;
    }

    // A free statement through the pick provider.
    std::unique_ptr<SClientDataSet> select(const QString& sql)
    {
        auto query = std::make_unique<SClientDataSet>();
        query->SetProviderName(QStringLiteral("DtsPTemporal"));
        query->RemoteServer = &connection;
        query->SetCommandText(sql);
        query->Open();
        return query;
    }

    // Members are destroyed in reverse order, so the connection, declared first, outlives the
    // picker and the datasets that hold its address. Keep it ahead of them.
    SDCOMConnection connection;
    TCaptura dialog;
    TZPField picker;
    SClientDataSet movements;
    SClientDataSet employees;
    capturetest::ModalDriver driver;
};

// %1 stands for the company.
struct ListCase {
    const char* name;
    FixedList list;
    QStringList lines;
};

// The comparison is exact, so the indents before AND and the trailing blanks in the Empleados
// lines are part of the expectation. The three IC_ARBOL lists differ only in TAR_CODI (2, 4 and 1)
// and filter the company through EMP_CODI, where the others use COD_EMPR.
const ListCase kListCases[] = {
    {"Cuentas", FixedList::Cuentas, {"SELECT COD_CUEN, NOM_CUEN FROM NM_CTACO", "WHERE COD_EMPR = %1"}},
    {"Terceros", FixedList::Terceros, {"SELECT COD_TERC, NOM_TERC, APE_TERC FROM GN_TERCE", "WHERE COD_EMPR = %1"}},
    {"Sucursales", FixedList::Sucursales,
     {"SELECT ARB_CONT, ARB_CODI, ARB_NOMB FROM IC_ARBOL", "WHERE EMP_CODI = %1", "  AND TAR_CODI = 2"}},
    {"Proyectos", FixedList::Proyectos,
     {"SELECT ARB_CONT, ARB_CODI, ARB_NOMB FROM IC_ARBOL", "WHERE EMP_CODI = %1", "  AND TAR_CODI = 4"}},
    {"Areas", FixedList::Areas,
     {"SELECT ARB_CONT, ARB_CODI, ARB_NOMB FROM IC_ARBOL", "WHERE EMP_CODI = %1", "  AND TAR_CODI = 1"}},
    {"Empleados", FixedList::Empleados,
     {"SELECT B.NRO_CONT, A.COD_EMPL, A.APE_EMPL, A.NOM_EMPL", "FROM   BI_EMPLE A, NM_CONTR B ",
      "WHERE  A.COD_EMPR = B.COD_EMPR AND ", "A.COD_EMPL = B.COD_EMPL AND ", "B.IND_ACTI = 'A'", "AND A.COD_EMPR = %1"}},
};

// The list is taken by value, so the case table keeps its %1 for the next call. For company 12,
// "WHERE COD_EMPR = %1" becomes "WHERE COD_EMPR = 12", and lines without the mark stay as they
// are.
QStringList forCompany(QStringList lines, int company)
{
    for (QString& line : lines)
        line.replace(QStringLiteral("%1"), QString::number(company));
    return lines;
}

class ListQueryTest : public FieldPickersTest, public testing::WithParamInterface<ListCase> {};

} // namespace

TEST_P(ListQueryTest, TheQueryIsWrittenLineByLineForTheCompany)
{
    // The stale line must be gone afterwards, which shows that the writer replaces the query and
    // does not append to it.
    picker.SQL = QStringList{"anterior"};
    fieldpickers::writeListQuery(picker, GetParam().list, 12);
    EXPECT_EQ(picker.SQL, forCompany(GetParam().lines, 12));
    // Writing for 3 and then for 5 checks that nothing of the first company is left, neither its
    // number nor a second copy of the lines.
    fieldpickers::writeListQuery(picker, GetParam().list, 3);
    fieldpickers::writeListQuery(picker, GetParam().list, 5);
    EXPECT_EQ(picker.SQL, forCompany(GetParam().lines, 5)) << "after a switch from 3 to 5";
}

TEST_P(ListQueryTest, TheQueryRunsOnTheServerAndListsTheCompanysRows)
{
    fieldpickers::writeListQuery(picker, GetParam().list, 3);
    // The lines are joined into one statement and run through the provider, so a query with the
    // right text but a wrong table or column would fail here. Company 3 is used because the demo
    // data has rows for it in each list.
    const auto rows = select(picker.SQL.join(QStringLiteral("\r\n")));
    EXPECT_GT(rows->RecordCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Lists, ListQueryTest, testing::ValuesIn(kListCases), capturetest::CaseName());

namespace {

// One movement type with what it must produce: the query lines, the dialog title and the column
// whose value is picked.
struct ConceptCase {
    const char* name;
    const char* type;
    QStringList lines;
    const char* titulo;
    const char* variable;
};

// Types A and P share table, title and column and differ only in the IND_PROV filter. Type S
// narrows the entities to COD_SUCU = 0.
const ConceptCase kConceptCases[] = {
    {"Nomina", "N", {"SELECT COD_CONC, NOM_CONC FROM NM_CONCE", "WHERE COD_EMPR = %1"}, "Lista de Conceptos", "COD_CONC"},
    {"Parafiscales", "A", {"SELECT COD_PROV, NOM_PROV FROM NM_BEPRO", "WHERE COD_EMPR = %1", "  AND IND_PROV = 'A'"},
     "Lista de Aportes Parafiscales", "COD_PROV"},
    {"Provisiones", "P", {"SELECT COD_PROV, NOM_PROV FROM NM_BEPRO", "WHERE COD_EMPR = %1", "  AND IND_PROV = 'P'"},
     "Lista de Aportes Parafiscales", "COD_PROV"},
    {"SeguridadSocial", "S", {"SELECT COD_ENTI, NOM_ENTI FROM NM_ENTID", "WHERE COD_EMPR = %1", "  AND COD_SUCU = 0"},
     "Lista de Entidades", "COD_ENTI"},
};

class ConceptQueryTest : public FieldPickersTest, public testing::WithParamInterface<ConceptCase> {};

} // namespace

TEST_P(ConceptQueryTest, TheMovementTypeChoosesTheListTitleAndColumn)
{
    // The starting title has a leading blank and the starting column is in lower case, so both
    // differ from every expected value. Even type N, whose list they resemble, passes only if the
    // writer sets them.
    picker.Titulo = " Lista de Conceptos";
    picker.Variables = QStringList{"cod_conc"};
    insertMovement(GetParam().type);
    EXPECT_TRUE(fieldpickers::writeConceptQuery(picker, movements, 12));
    EXPECT_EQ(picker.SQL, forCompany(GetParam().lines, 12));
    EXPECT_EQ(picker.Titulo, GetParam().titulo);
    EXPECT_EQ(picker.Variables, QStringList{GetParam().variable});
    fieldpickers::writeConceptQuery(picker, movements, 3);
    fieldpickers::writeConceptQuery(picker, movements, 5);
    EXPECT_EQ(picker.SQL, forCompany(GetParam().lines, 5)) << "after a switch from 3 to 5";
}

INSTANTIATE_TEST_SUITE_P(Types, ConceptQueryTest, testing::ValuesIn(kConceptCases), capturetest::CaseName());

TEST_F(FieldPickersTest, AConceptPickOnAMovementWithoutTypeOpensNothing)
{
    // Without a type there is no list to choose, so the pick must return before it touches the
    // query. The marker line proves that it was left alone.
    picker.SQL = QStringList{"anterior"};
    insertMovement();
    fieldpickers::pickConcept(picker, movements, 3);
    EXPECT_EQ(driver.dialogsShown, 0);
    EXPECT_EQ(picker.SQL, QStringList{"anterior"});
}

TEST_F(FieldPickersTest, TypeOtherOpensTheListOfThePreviousPick)
{
    picker.Destino = QStringList{"COD_CONC"};
    picker.Titulo = " Lista de Conceptos";
    // The type is N first, so that the picker holds the concept query, and is changed to O only
    // afterwards. O has no list of its own, and the pick has to reuse what the earlier call wrote.
    insertMovement("N");
    fieldpickers::writeConceptQuery(picker, movements, 3);
    const QStringList conceptQuery = picker.SQL;
    movements.FieldByName("TIP_APLI").SetAsString("O");
    // The count starts at -1, which no list can have, so the last check fails if the dialog never
    // opened. It is read inside the handler, while the list is on display.
    int rows = -1;
    driver.onDialog = [&](TCaptura& shown) { rows = shown.CdsTmp->RecordCount(); };
    fieldpickers::pickConcept(picker, movements, 3);
    EXPECT_EQ(driver.dialogsShown, 1);
    EXPECT_EQ(picker.SQL, conceptQuery);
    EXPECT_EQ(picker.Titulo, "Lista de Conceptos");
    EXPECT_EQ(rows, select("SELECT COUNT(*) AS N FROM NM_CONCE WHERE COD_EMPR = 3")->FieldByName("N").AsInteger());
}

TEST_F(FieldPickersTest, AnAcceptedEntityLandsInTheConceptCode)
{
    picker.Destino = QStringList{"COD_CONC"};
    insertMovement("S");
    QString chosen;
    driver.onDialog = [&](TCaptura& shown) {
        // Moving to the last row makes the pick depend on the dialog's current row and not on the
        // row it opens on. The code is read before the click, because the click ends the dialog.
        shown.CdsTmp->Last();
        chosen = shown.CdsTmp->FieldByName("COD_ENTI").AsString();
        shown.BitBtnAceptar->click();
    };
    fieldpickers::pickConcept(picker, movements, 3);
    // An empty value would mean that the handler never ran, and comparing two blanks below would
    // then prove nothing.
    ASSERT_FALSE(chosen.isEmpty());
    // For type S the value comes from COD_ENTI but is stored in COD_CONC, the field named in
    // Destino. The stored code is compared without padding, while Valores must hold the value
    // exactly as it was listed.
    EXPECT_EQ(movements.FieldByName("COD_CONC").AsString().trimmed(), chosen.trimmed());
    EXPECT_EQ(picker.Valores, QStringList{chosen});
}

namespace {

struct CostCentreCase {
    const char* name;
    int company;
    bool payroll;   // GN_CCOST; otherwise the mapped codes
};

// Only the value N leads to the payroll list. S, a company without a row (5), an empty value (11)
// and a null (13) all lead to the mapped codes.
const CostCentreCase kCostCentreCases[] = {
    {"MappedWithS", 3, false},
    {"PayrollWithN", 7, true},
    {"WithoutParicRow", 5, false},
    {"EmptyValue", 11, false},
    {"NullValue", 13, false},
};

class CostCentreTest : public FieldPickersTest, public testing::WithParamInterface<CostCentreCase> {};

} // namespace

TEST_P(CostCentreTest, OnlyNListsThePayrollCostCentres)
{
    const int company = GetParam().company;
    // The temporary dataset lives until the end of this statement, so the reference stays valid
    // during the call and must not be kept after it.
    fieldpickers::writeCostCentreQuery(picker, *parIC(company), company);
    const QString t = QString::number(company);
    if (GetParam().payroll) {
        EXPECT_EQ(picker.SQL, (QStringList{"SELECT COD_CCOS, NOM_CCOS", "FROM GN_CCOST", "WHERE COD_EMPR = " + t}));
        EXPECT_EQ(picker.Variables, QStringList{"COD_CCOS"});
    } else {
        EXPECT_EQ(picker.SQL, (QStringList{"SELECT B.COD_CSAP, A.NOM_CCOS", "FROM GN_CCOST A, NM_SAPCO B",
                                           "WHERE A.COD_EMPR = B.COD_EMPR", "  AND A.COD_CCOS = B.COD_CCOS",
                                           "  AND A.COD_EMPR = " + t}));
        EXPECT_EQ(picker.Variables, QStringList{"COD_CSAP"});
    }
}

INSTANTIATE_TEST_SUITE_P(RelCcos, CostCentreTest, testing::ValuesIn(kCostCentreCases), capturetest::CaseName());

TEST_F(FieldPickersTest, AMappedCostCentreIsWrittenIntoTheCostCentreCode)
{
    picker.Destino = QStringList{"COD_CCOS"};
    insertMovement("N");
    QString chosen;
    driver.onDialog = [&](TCaptura& shown) {
        chosen = shown.CdsTmp->FieldByName("COD_CSAP").AsString();
        shown.BitBtnAceptar->click();
    };
    fieldpickers::pickCostCentre(picker, *parIC(3), 3);
    // The prefix shows that the code came from the mapping, and it also fails on an empty string,
    // so a dialog that never opened is caught here.
    EXPECT_TRUE(chosen.startsWith("SAP")) << chosen.toStdString();
    EXPECT_EQ(movements.FieldByName("COD_CCOS").AsString().trimmed(), chosen.trimmed());
}

TEST_F(FieldPickersTest, TheEmployeePickerOpensOnTheQueryByExampleEditorAndFillsBothFields)
{
    // With Tag at 1 the pick is expected to show the query-by-example editor once, ahead of the
    // list. The handler below accepts it without entering any criterion.
    picker.Tag = 1;
    // Variables and Destino pair up by position: the first listed column fills the first target
    // field, the second fills the second. The names are in lower case here, so finding the fields
    // must not depend on case.
    picker.Variables = QStringList{"nro_cont", "cod_empl"};
    picker.Destino = QStringList{"nro_cont", "cod_empl"};
    insertMovement("N");
    driver.onEditor = [](kit::QbeEditor& editor) { editor.accept(); };
    QStringList chosen;
    driver.onDialog = [&](TCaptura& shown) {
        chosen << shown.CdsTmp->FieldByName("NRO_CONT").AsString() << shown.CdsTmp->FieldByName("COD_EMPL").AsString();
        shown.BitBtnAceptar->click();
    };
    fieldpickers::pickFromList(picker, FixedList::Empleados, 3);
    EXPECT_EQ(driver.editorsShown, 1);
    // A fatal check, because the lines below index the list and would run past its end if the
    // dialog had not been shown.
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(movements.FieldByName("NRO_CONT").AsString().trimmed(), chosen.at(0).trimmed());
    EXPECT_EQ(movements.FieldByName("COD_EMPL").AsString(), chosen.at(1));
}

TEST_F(FieldPickersTest, LeavingTheEmployeeWhileInsertingTakesTheFirstContractOfAnyStatus)
{
    // An employee with exactly two contracts is looked up, with no condition on contract status.
    // Finding both records below shows that the employee query does not filter them by status
    // either.
    const auto two = select("SELECT COD_EMPL FROM NM_CONTR WHERE COD_EMPR = 3 GROUP BY COD_EMPL HAVING COUNT(*) = 2");
    ASSERT_FALSE(two->IsEmpty());
    const double employee = two->FieldByName("COD_EMPL").AsFloat();
    insertMovement("N");
    movements.FieldByName("COD_EMPL").SetAsFloat(employee);
    fieldpickers::fillContract(movements, employees, 3);
    EXPECT_EQ(employees.RecordCount(), 2);
    EXPECT_EQ(employees.ParamByName("PCODEMPR").DataType(), dataset::FieldType::SmallInt);
    EXPECT_EQ(employees.ParamByName("PCODEMPR").AsInteger(), 3);
    EXPECT_EQ(employees.ParamByName("PCODEMPL").AsFloat(), employee);
    // The contract taken must be the first record, so the cursor is put there before comparing,
    // wherever fillContract left it.
    employees.First();
    EXPECT_EQ(movements.FieldByName("NRO_CONT").AsString(), employees.FieldByName("nro_cont").AsString());
}

namespace {

struct ContractCase {
    const char* name;
    bool editing;
    bool knownEmployee;
    bool changes;
};

// The contract is replaced only when the movement is being edited and the employee has contracts.
// Each of the other two rows lacks one of those conditions and must keep the old number.
const ContractCase kContractCases[] = {
    {"BrowsingChangesNothing", false, true, false},
    {"EditingTakesTheContract", true, true, true},
    {"AnEmployeeWithoutContractsKeepsTheNumber", true, false, false},
};

class ContractFillTest : public FieldPickersTest, public testing::WithParamInterface<ContractCase> {};

} // namespace

TEST_P(ContractFillTest, TheContractFollowsTheStateAndTheEmployee)
{
    const QString before = movements.FieldByName("NRO_CONT").AsString();
    if (GetParam().editing)
        movements.Edit();
    // Writing the field needs the edit state, so a case with an unknown employee must also have
    // editing set. Code 4242 has no contracts in the demo data, which the last check confirms
    // through the empty employee query.
    if (!GetParam().knownEmployee)
        movements.FieldByName("COD_EMPL").SetAsFloat(4242);
    fieldpickers::fillContract(movements, employees, 3);
    EXPECT_TRUE(employees.Active()) << "the employee query reopens in every state";
    const QString after = movements.FieldByName("NRO_CONT").AsString();
    if (GetParam().changes) {
        employees.First();
        EXPECT_EQ(after, employees.FieldByName("nro_cont").AsString());
    } else {
        EXPECT_EQ(after, before);
    }
    EXPECT_EQ(employees.IsEmpty(), !GetParam().knownEmployee);
}

INSTANTIATE_TEST_SUITE_P(States, ContractFillTest, testing::ValuesIn(kContractCases), capturetest::CaseName());

// This test uses the real data module in place of the bare fixture, because the name field
// DtfNmbTerce belongs to its movements dataset.
TEST(FieldPickersOnTheDataModule, APickedThirdPartyShowsItsNameAtOnce)
{
    datatest::Session session(demoFile());
    session.switchCompany(3);
    SClientDataSet& movements = *session.dtm->QryNmDmovs;
    movements.SetSQL({"SELECT * FROM NM_DMOVS WHERE COD_EMPR = 3"});
    movements.Open();
    ASSERT_TRUE(movements.Locate("EST_MOVI", "N")) << "a pending movement, which may be edited";
    movements.Edit();
    TCaptura dialog;
    Captura = &dialog;
    TZPField picker;
    picker.RemoteServer = session.screen->DCOMCnction;
    picker.DataSet = &movements;
    picker.Variables = QStringList{"cod_terc"};
    picker.Destino = QStringList{"COD_TERC"};
    capturetest::ModalDriver driver;
    const QString before = movements.FieldByName("COD_TERC").AsString();
    QString name;
    driver.onDialog = [&](TCaptura& shown) {
        // The loop stops at the first third party whose code differs from the movement's, so
        // accepting it must change COD_TERC. Without that, a pick that wrote nothing could look
        // correct.
        for (shown.CdsTmp->First(); shown.CdsTmp->FieldByName("COD_TERC").AsString() == before;)
            shown.CdsTmp->Next();
        // The expected name is built from the listed row with the same function for surname and
        // first name, before the click closes the list.
        name = dmovs::thirdPartyName(shown.CdsTmp->FieldByName("NOM_TERC").AsString(),
                                     shown.CdsTmp->FieldByName("APE_TERC").AsString());
        shown.BitBtnAceptar->click();
    };
    fieldpickers::pickFromList(picker, FixedList::Terceros, 3);
    // Cleared ahead of the ASSERT, which can leave the test early, so the global does not outlive
    // the local dialog.
    Captura = nullptr;
    ASSERT_FALSE(name.isEmpty());
    EXPECT_NE(movements.FieldByName("COD_TERC").AsString(), before);
    EXPECT_EQ(movements.FieldByName("DtfNmbTerce").AsString(), name) << "before any post";
}
