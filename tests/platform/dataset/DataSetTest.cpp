// Opening a dataset and reading it: fields from the provider's columns or
// declared, parameters and command text sent, calculated and lookup fields
// computed for the record in view and after each change while editing, a
// grid's rows read without moving, and what observers are told.

#include "platform/dataset/DataSource.h"
#include "platform/dataset/DatabaseError.h"
#include "tests/platform/dataset/MemoryServer.h"

#include <functional>
#include <gtest/gtest.h>

using namespace dataset;
using testing_support::MemoryDataSet;
using testing_support::MemoryServer;
using testing_support::MemoryTable;

namespace {

// Runs a dataset against an in-memory server whose tables are keyed by provider name, and checks
// what its fields, cursor, counters and observers show. The fixture fills the server before each
// test, and a test may then replace a table, cut the connection or change a row behind the open
// dataset. Tests about calculated and lookup fields call declareMovements() before opening, since
// it declares the fields and opens the company catalogue they look in. Edits travel back as
// deltas, which the server keeps so that the row keys sent can be checked.
MemoryTable movements()
{
    // Columns first, then rows. Company 1 owns the first two movements and company 2 the last, so
    // a lookup changes only on the third row. The concepts 10, 20, 10 let a test single out the
    // second row.
    return {{{QStringLiteral("ROW_KEY"), FieldType::Integer, 0, true},
             {QStringLiteral("COD_EMPR"), FieldType::SmallInt},
             {QStringLiteral("COD_CONC"), FieldType::SmallInt},
             {QStringLiteral("VAL_TRAN"), FieldType::Float}},
            {{1, 1, 10, 100.0}, {2, 1, 20, 200.0}, {3, 2, 10, 300.0}}};
}

// GoogleTest builds a new fixture for each test, so tables replaced, handlers set and counts
// reached in one test do not carry into the next.
class DataSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This is the provider `data` reads without being given a name; tests replace this entry
        // to change what the next open answers. The initials are CHAR(10), wider than the lookup
        // field that shows them.
        server.providers[QStringLiteral("DtsPPrueba")] = movements();
        server.providers[QStringLiteral("DtsPEmpre")] = {
            {{QStringLiteral("COD_EMPR"), FieldType::SmallInt}, {QStringLiteral("INI_EMPR"), FieldType::FixedChar, 10}},
            {{1, QStringLiteral("UNO")}, {2, QStringLiteral("DOS")}}};
    }

    // Movements with a calculated field (double the amount, counting each
    // calculation) and a lookup of the company's initials.
    void declareMovements()
    {
        // The row key is left undeclared. The lookup field holds 4 characters against the 10 of
        // INI_EMPR, so looking up "DOS" yields the padded text cut to "DOS ".
        data.AddFields({{QStringLiteral("COD_EMPR"), FieldType::SmallInt},
                        {QStringLiteral("COD_CONC"), FieldType::SmallInt},
                        {QStringLiteral("VAL_TRAN"), FieldType::Float},
                        {QStringLiteral("DtfDoble"), FieldType::Float, 0, QString(), fkCalculated},
                        {QStringLiteral("DtfNmbEmpresa"), FieldType::String, 4, QString(), fkLookup}});
        // The movement's COD_EMPR is matched with COD_EMPR in the companies, and INI_EMPR of the
        // row found becomes the value: company 2 gives DOS.
        Field& lookup = data.FieldByName(QStringLiteral("DtfNmbEmpresa"));
        lookup.SetKeyFields(QStringLiteral("COD_EMPR"));
        lookup.SetLookupDataSet(&companies);
        lookup.SetLookupKeyFields(QStringLiteral("COD_EMPR"));
        lookup.SetLookupResultField(QStringLiteral("INI_EMPR"));
        // The handler keeps the lookup value it finds on entry, which is how a test can tell that
        // lookups were resolved before it ran.
        data.OnCalcFields = [this](DataSet& sender) {
            ++calculations;
            lookupSeenInCalc = sender.FieldByName(QStringLiteral("DtfNmbEmpresa")).Value();
            // A calculated field accepts this assignment only because a calculation is running;
            // the same call from a test body is refused.
            sender.FieldByName(QStringLiteral("DtfDoble")).SetAsFloat(2 * sender.FieldByName(QStringLiteral("VAL_TRAN")).AsFloat());
        };
        // Only the catalogue is opened. `data` stays closed so that each test can still set up the
        // server or count from the first open.
        companies.Open();
    }

    double doubled() const { return data.FieldByName(QStringLiteral("DtfDoble")).AsFloat(); }

    // Declared before the datasets because both are constructed with it: members are built in this
    // order and destroyed in reverse, so the server outlives them.
    MemoryServer server;
    MemoryDataSet data{server};
    MemoryDataSet companies{server, QStringLiteral("DtsPEmpre")};
    // Goes up once per run of OnCalcFields, so tests can assert when calculations happen as well
    // as their results.
    int calculations = 0;
    QVariant lookupSeenInCalc;
};

// Nothing is declared here, so the open itself creates the fields: four columns give three fields,
// the key column being skipped. Close removes them again, whereas declared fields stay.
TEST_F(DataSetTest, WithoutDeclaredFieldsTheColumnsBecomeFieldsUntilClose)
{
    data.Open();
    QStringList names;
    for (Field* field : data.Fields())
        names.append(field->FieldName());
    EXPECT_EQ(names, QStringList({"COD_EMPR", "COD_CONC", "VAL_TRAN"})) << "the row key is no field";
    EXPECT_EQ(data.FieldByName(QStringLiteral("cod_conc")).DataType(), FieldType::SmallInt);
    EXPECT_EQ(data.RecordCount(), 3);
    data.Close();
    EXPECT_EQ(data.FieldCount(), 0);
}

TEST_F(DataSetTest, ADeclaredFieldMissingFromTheResultKeepsTheDataSetClosed)
{
    // The refused open leaves the field declared, so adding the same name in lower case is a
    // duplicate and is refused too.
    data.AddField({QStringLiteral("NO_EXISTE"), FieldType::Integer});
    EXPECT_THROW(data.Open(), DatabaseError);
    EXPECT_FALSE(data.Active());
    EXPECT_THROW(data.AddField({QStringLiteral("no_existe"), FieldType::Integer}), DatabaseError);
}

// Reopened, the fields take the provider's columns as it answers them now,
// in another order or with one missing, and the row key with them.
TEST_F(DataSetTest, ReopeningTakesTheColumnsAsTheProviderNowAnswersThem)
{
    // Declared once, before the loop: these same fields must find their columns again at every
    // open.
    data.AddFields({{QStringLiteral("COD_EMPR"), FieldType::SmallInt},
                    {QStringLiteral("COD_CONC"), FieldType::SmallInt},
                    {QStringLiteral("VAL_TRAN"), FieldType::Float}});
    // The key moves from the first column to the second and the amount comes first, so a column
    // position remembered from an earlier open would read the wrong value.
    const MemoryTable reordered{{{QStringLiteral("VAL_TRAN"), FieldType::Float},
                                 {QStringLiteral("ROW_KEY"), FieldType::Integer, 0, true},
                                 {QStringLiteral("COD_CONC"), FieldType::SmallInt},
                                 {QStringLiteral("COD_EMPR"), FieldType::SmallInt}},
                                {{100.0, 11, 10, 1}, {200.0, 12, 20, 1}}};
    // COD_CONC is declared but not answered here, which makes the open fail.
    const MemoryTable conceptGone{{{QStringLiteral("COD_EMPR"), FieldType::SmallInt},
                                   {QStringLiteral("VAL_TRAN"), FieldType::Float}},
                                  {{1, 100.0}}};
    // The order of the answers matters: the layout differs from one open to the next, and the last
    // open follows a refused one, so nothing may linger from either.
    const struct {
        MemoryTable table;
        int secondKey;   // the row key of the second row; 0: the open is refused
    } answers[] = {{movements(), 2}, {reordered, 12}, {movements(), 2}, {conceptGone, 0}, {reordered, 12}};
    for (const auto& answer : answers) {
        server.providers[QStringLiteral("DtsPPrueba")] = answer.table;
        // The first round closes a dataset that was never opened, and so does the round after the
        // refusal; Close has to accept both.
        data.Close();
        if (answer.secondKey == 0) {
            EXPECT_THROW(data.Open(), DatabaseError);
            EXPECT_FALSE(data.Active());
            continue;
        }
        data.Open();
        data.Next();
        // The second row holds 1, 20 and 200.0 in both accepted layouts, so the same expectations
        // serve each; only its key differs, 2 or 12.
        EXPECT_EQ(data.FieldByName(QStringLiteral("COD_EMPR")).AsInteger(), 1);
        EXPECT_EQ(data.FieldByName(QStringLiteral("COD_CONC")).AsInteger(), 20);
        EXPECT_EQ(data.FieldByName(QStringLiteral("VAL_TRAN")).AsFloat(), 200.0);
        data.Edit();
        data.FieldByName(QStringLiteral("VAL_TRAN")).SetAsFloat(250.0);
        data.Post();
        // The key is not among the declared fields, so the delta that reaches the server is where
        // the test can see which key the dataset took.
        data.ApplyUpdates(0);
        // Asserted, not just expected, because back() on an empty list is undefined.
        ASSERT_FALSE(server.deltas.isEmpty());
        EXPECT_EQ(server.deltas.back().changes.front().rowKey.toInt(), answer.secondKey);
    }
}

// A small result is reopened into the memory the last one left: each open
// holds exactly the rows and values the provider answers now.
TEST_F(DataSetTest, EachReopenHoldsOnlyWhatTheProviderNowAnswers)
{
    // The rows are taken by value so that they can be moved into the table while the caller's list
    // stays intact for the comparison.
    const auto names = [](QList<QVariantList> rows) {
        return MemoryTable{{{QStringLiteral("COD_EMPL"), FieldType::Integer},
                            {QStringLiteral("NOM_EMPL"), FieldType::String, 20}},
                           std::move(rows)};
    };
    // The row counts go 2, 1, 0, 1, 3, 1, so the result shrinks, empties and grows. The null name
    // comes right after the empty answer, where a name left from an earlier open would show.
    const QList<QVariantList> answers[] = {
        {{1, QStringLiteral("ANA MARÍA")}, {2, QStringLiteral("LUIS")}},
        {{3, QStringLiteral("PEDRO")}},
        {},
        {{4, QVariant()}},
        {{5, QStringLiteral("EVA")}, {6, QStringLiteral("JOSÉ")}, {7, QStringLiteral("ROSA")}},
        {{8, QStringLiteral("ANA MARÍA")}},
    };
    for (const QList<QVariantList>& rows : answers) {
        server.providers[QStringLiteral("DtsPPrueba")] = names(rows);
        data.Close();
        data.Open();
        // Stops the test on a wrong count, as the loop below pairs the records with the expected
        // rows one by one.
        ASSERT_EQ(data.RecordCount(), rows.size());
        for (const QVariantList& row : rows) {
            EXPECT_EQ(data.FieldByName(QStringLiteral("COD_EMPL")).AsInteger(), row[0].toInt());
            EXPECT_EQ(data.FieldByName(QStringLiteral("NOM_EMPL")).IsNull(), row[1].isNull());
            EXPECT_EQ(data.FieldByName(QStringLiteral("NOM_EMPL")).AsString(), row[1].toString());
            data.Next();
        }
        // After one Next per row the cursor is past the end; for the empty answer this holds
        // straight after the open.
        EXPECT_TRUE(data.Eof());
    }
}

TEST_F(DataSetTest, AnUnreachableServerLeavesTheDataSetClosedWithItsFields)
{
    declareMovements();
    // The failed open must keep the five declared fields, so that the second open succeeds without
    // declaring them again.
    server.unreachable = true;
    EXPECT_THROW(data.Open(), rtl::Exception);
    EXPECT_FALSE(data.Active());
    EXPECT_EQ(data.FieldCount(), 5);
    server.unreachable = false;
    data.Open();
    EXPECT_EQ(data.RecordCount(), 3);
}

TEST_F(DataSetTest, OpeningSendsTheCommandTextAndTypedParameters)
{
    data.SetCommandText(QStringLiteral("select * from x where cod_empr = :codempr\r\n"));
    data.Params().CreateParam(FieldType::SmallInt, QStringLiteral("codempr"));
    // The parameter is found in any case, yet it is sent with the spelling it was created with, as
    // the name check below shows.
    data.ParamByName(QStringLiteral("CODEMPR")).SetAsSmallInt(7);
    EXPECT_THROW(data.ParamByName(QStringLiteral("otro")), DatabaseError);
    data.Open();
    // Guards the front() calls below, and shows that one open sends one set of parameters.
    ASSERT_EQ(server.paramsSeen.size(), 1);
    EXPECT_EQ(server.commandTextsSeen.front(), data.CommandText());
    const Param& sent = server.paramsSeen.front().front();
    EXPECT_EQ(sent.name, QStringLiteral("codempr"));
    EXPECT_EQ(sent.type, FieldType::SmallInt);
    EXPECT_EQ(sent.value, QVariant(7));
}

TEST_F(DataSetTest, CalculatedFieldsAreComputedForTheRecordInViewOnly)
{
    declareMovements();
    data.Open();
    // Three rows and one calculation: 2 * 100 for the first record. Next adds one more, and
    // reading a value adds none.
    EXPECT_EQ(calculations, 1) << "never for every row at open";
    EXPECT_EQ(doubled(), 200.0);
    data.Next();
    EXPECT_EQ(doubled(), 400.0);
    EXPECT_EQ(calculations, 2);
}

TEST_F(DataSetTest, LookupFieldsAreResolvedBeforeOnCalcFields)
{
    declareMovements();
    data.Open();
    // The last movement belongs to company 2, the second row of the catalogue, so the lookup has
    // to find a row other than the one the catalogue stands on.
    data.Last();
    EXPECT_EQ(lookupSeenInCalc, QVariant(QStringLiteral("DOS ")));
    EXPECT_EQ(data.FieldByName(QStringLiteral("DtfNmbEmpresa")).AsString(), QStringLiteral("DOS ")) << "cut to its size";
    EXPECT_TRUE(companies.RecNo() == 1) << "a lookup does not move the lookup dataset";
}

TEST_F(DataSetTest, EveryFieldChangeWhileEditingRecalculates)
{
    declareMovements();
    data.Open();
    data.Edit();
    // Taken after Edit, so that only the calculations caused by the two assignments are counted.
    const int before = calculations;
    data.FieldByName(QStringLiteral("VAL_TRAN")).SetAsFloat(7);
    EXPECT_EQ(doubled(), 14.0);
    // Changing the key field resolves the lookup again as well as running the handler.
    data.FieldByName(QStringLiteral("COD_EMPR")).SetAsInteger(2);
    EXPECT_EQ(data.FieldByName(QStringLiteral("DtfNmbEmpresa")).AsString(), QStringLiteral("DOS "));
    EXPECT_EQ(calculations, before + 2);
    data.Cancel();
    // Cancel brings back the amount of 100 and, with it, the calculated 200.
    EXPECT_EQ(doubled(), 200.0);
}

TEST_F(DataSetTest, AnInsertedRecordIsCalculatedAfterEachAssignment)
{
    declareMovements();
    data.Open();
    // The assignment made inside OnNewRecord is enough to trigger the calculation: 2 * 1.5 = 3.
    data.OnNewRecord = [](DataSet& sender) { sender.FieldByName(QStringLiteral("VAL_TRAN")).SetAsFloat(1.5); };
    data.Append();
    EXPECT_EQ(doubled(), 3.0);
}

TEST_F(DataSetTest, CalculatedFieldsAreWrittenOnlyWhileCalculating)
{
    declareMovements();
    data.Open();
    data.Edit();
    // Being in edit state is not enough: outside a calculation the field refuses the value.
    EXPECT_THROW(data.FieldByName(QStringLiteral("DtfDoble")).SetAsFloat(1), DatabaseError);
}

TEST_F(DataSetTest, AGridReadsAnyRowWithItsCalculatedValuesWithoutMoving)
{
    declareMovements();
    data.Open();
    int moves = 0;
    // Attached after the open so that the opening itself is not counted as a move.
    data.AfterScroll = [&](DataSet&) { ++moves; };
    const Field& doubledField = data.FieldByName(QStringLiteral("DtfDoble"));
    const Field& company = data.FieldByName(QStringLiteral("DtfNmbEmpresa"));
    // RecordValue counts rows from 0 while RecNo counts from 1: row 2 is the third movement, 2 *
    // 300 = 600.
    EXPECT_EQ(data.RecordValue(2, doubledField), QVariant(600.0));
    EXPECT_EQ(data.RecordValue(2, company), QVariant(QStringLiteral("DOS ")));
    EXPECT_EQ(data.RecordValue(1, data.FieldByName(QStringLiteral("COD_CONC"))), QVariant(20));
    // A row index equal to the record count answers an empty variant instead of raising.
    EXPECT_EQ(data.RecordValue(3, doubledField), QVariant()) << "past the end";
    const int afterFirstRead = calculations;
    EXPECT_EQ(data.RecordValue(2, doubledField), QVariant(600.0));
    EXPECT_EQ(calculations, afterFirstRead) << "a row read again is not recalculated";
    EXPECT_EQ(data.RecNo(), 1);
    // Working out other rows must leave the current record's own calculated value in place.
    EXPECT_EQ(doubled(), 200.0);
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(data.State(), dsBrowse);
}

TEST_F(DataSetTest, AGridSeesTheRecordBeingEdited)
{
    declareMovements();
    data.Open();
    data.Next();
    data.Edit();
    data.FieldByName(QStringLiteral("VAL_TRAN")).SetAsFloat(5);
    // Row 1 is the record being edited, so the grid gets 2 * 5 = 10 before anything is posted.
    EXPECT_EQ(data.RecordValue(1, data.FieldByName(QStringLiteral("DtfDoble"))), QVariant(10.0));
    data.Post();
    EXPECT_EQ(data.RecordValue(1, data.FieldByName(QStringLiteral("VAL_TRAN"))), QVariant(5.0));
    EXPECT_EQ(data.RecordDisplayText(1, data.FieldByName(QStringLiteral("DtfDoble"))), QStringLiteral("10"));
}

TEST_F(DataSetTest, ObserversAreToldOfChangesMovesAndStates)
{
    data.Open();
    DataSource source;
    // Attached after the open, so the notices of opening are not in the list.
    source.SetDataSet(&data);
    std::vector<std::string> told;
    // A null field means the whole record changed; otherwise the signal names the one field
    // assigned.
    QObject::connect(&source, &DataSource::dataChanged, [&](Field* field) {
        told.push_back(field ? "field " + field->FieldName().toStdString() : "data");
    });
    QObject::connect(&source, &DataSource::recordMoved, [&] { told.push_back("moved"); });
    QObject::connect(&source, &DataSource::stateChanged, [&] { told.push_back("state"); });
    QObject::connect(&source, &DataSource::updateData, [&] { told.push_back("update"); });
    data.Next();
    data.Edit();
    data.FieldByName(QStringLiteral("COD_CONC")).SetAsInteger(5);
    data.Post();
    data.Close();
    // Next gives "moved"; Edit "state", "data"; the assignment its field; Post "update", "state",
    // "data"; Close "state", "data". The update comes before the state leaves editing, while a
    // control can still hand over what it holds.
    EXPECT_EQ(told, (std::vector<std::string>{"moved", "state", "data", "field COD_CONC", "update", "state", "data",
                                              "state", "data"}));
}

TEST_F(DataSetTest, ACalculationThatRaisesReachesTheMoveAndLeavesTheRestBlank)
{
    declareMovements();
    data.Open();
    DataSource source;
    source.SetDataSet(&data);
    int moves = 0;
    QObject::connect(&source, &DataSource::recordMoved, [&] { ++moves; });
    // Replaced after the open, so the first record is already calculated. The second has concept
    // 20 and raises before DtfDoble is assigned, hence the null checked below.
    data.OnCalcFields = [](DataSet& sender) {
        if (sender.FieldByName(QStringLiteral("COD_CONC")).AsInteger() == 20)
            throw rtl::Exception(QStringLiteral("catálogo cerrado"));
        sender.FieldByName(QStringLiteral("DtfDoble")).SetAsFloat(1);
    };
    // The exception leaves Next after the cursor has moved: RecNo is 2 and the observers have been
    // told.
    EXPECT_THROW(data.Next(), rtl::Exception);
    EXPECT_EQ(data.RecNo(), 2);
    EXPECT_EQ(moves, 1) << "observers follow the record that moved";
    EXPECT_TRUE(data.FieldByName(QStringLiteral("DtfDoble")).IsNull());
    EXPECT_EQ(data.State(), dsBrowse);
    // The third movement has concept 10, so its calculation succeeds; the earlier failure does not
    // stick.
    data.Next();
    EXPECT_EQ(doubled(), 1.0);
}

TEST_F(DataSetTest, SourcesAndDataSetsLeaveEachOtherQuietly)
{
    data.Open();
    int told = 0;
    {
        DataSource source;
        source.SetDataSet(&data);
        source.OnStateChange = [&](DataSource&) { ++told; };
        source.OnDataChange = [&](DataSource&, Field*) { ++told; };
        told = 0;
    }
    // The source is gone and its handlers with it; a state change now must not reach them.
    data.Edit();
    EXPECT_EQ(told, 0);

    DataSource source;
    {
        // The opposite order: the dataset dies first and the source's pointer to it must become
        // null.
        MemoryDataSet shortLived(server);
        source.SetDataSet(&shortLived);
    }
    EXPECT_EQ(source.DataSet(), nullptr);
}

TEST_F(DataSetTest, DisabledControlsHearNothingUntilEnabled)
{
    data.Open();
    DataSource source;
    source.SetDataSet(&data);
    int told = 0;
    QObject::connect(&source, &DataSource::dataChanged, [&] { ++told; });
    QObject::connect(&source, &DataSource::recordMoved, [&] { ++told; });
    data.DisableControls();
    // Disabling nests, so two calls here need two EnableControls before anything is heard.
    data.DisableControls();
    for (data.First(); !data.Eof(); data.Next()) {
    }
    data.EnableControls();
    EXPECT_EQ(told, 0) << "still disabled once";
    data.EnableControls();
    // Both signals feed one counter: two notices in all stand for the whole loop, not one for each
    // missed move.
    EXPECT_EQ(told, 2);
    data.Prior();
    EXPECT_EQ(told, 3);
}

TEST_F(DataSetTest, ALookupWithANullKeyIsNull)
{
    // A catalogue row with a null key is there to be matched by mistake. It must be added before
    // declareMovements(), which opens the catalogue.
    server.providers[QStringLiteral("DtsPEmpre")].rows.append({QVariant(), QStringLiteral("NINGUNA")});
    declareMovements();
    data.Open();
    data.Edit();
    data.FieldByName(QStringLiteral("COD_EMPR")).Clear();
    EXPECT_TRUE(data.FieldByName(QStringLiteral("DtfNmbEmpresa")).IsNull());
}

TEST_F(DataSetTest, RefreshFetchesAgainAndKeepsThePosition)
{
    data.Open();
    data.Next();
    // Second row, third column: the concept 20 becomes 99 on the server while the dataset is open,
    // and shows only after Refresh.
    server.providers[QStringLiteral("DtsPPrueba")].rows[1][2] = 99;
    data.Refresh();
    EXPECT_EQ(data.RecNo(), 2);
    EXPECT_EQ(data.FieldByName(QStringLiteral("COD_CONC")).AsInteger(), 99);
    // An edit under way is enough for Refresh to be refused, and the count of 1 afterwards shows
    // that the change is kept.
    data.Edit();
    data.FieldByName(QStringLiteral("COD_CONC")).SetAsInteger(1);
    EXPECT_THROW(data.Refresh(), DatabaseError) << "a posted change would be lost";
    EXPECT_EQ(data.ChangeCount(), 1);
}

// What the dataset refuses reaches the clerk as it is: the name the program
// gives the dataset is no part of it.
TEST_F(DataSetTest, RefusalsNameNoComponent)
{
    data.setObjectName(QStringLiteral("QryNmDmovs"));
    // Returns the refusal's message, or an empty text when nothing was refused. An exception of
    // another type passes through and fails the test.
    const auto refusal = [](const std::function<void()>& action) {
        try {
            action();
        } catch (const DatabaseError& error) {
            return error.message();
        }
        return QString();
    };
    data.Open();
    data.Edit();
    data.FieldByName(QStringLiteral("COD_CONC")).SetAsInteger(1);
    // The initializers run in order, which matters: Refresh is refused because of the edit under
    // way, and the last action closes the dataset the first two need open.
    const QString messages[] = {
        refusal([this] { data.Refresh(); }),
        refusal([this] { data.FieldByName(QStringLiteral("NO_EXISTE")); }),
        refusal([this] { data.Close(); data.First(); }),
    };
    for (const QString& message : messages) {
        // Checked first because an empty message would pass the next check without proving
        // anything.
        EXPECT_FALSE(message.isEmpty()) << "refused";
        EXPECT_FALSE(message.contains(QLatin1String("QryNmDmovs"))) << message.toStdString();
    }
}

} // namespace
