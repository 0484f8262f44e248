// Editing a dataset: the order of the events of every transition, and that
// an exception from a before-event (or from OnNewRecord) stops the operation
// with the dataset as it was.

#include "platform/dataset/DatabaseError.h"
#include "tests/platform/dataset/MemoryServer.h"

#include <gtest/gtest.h>

using namespace dataset;
using testing_support::MemoryDataSet;
using testing_support::MemoryServer;

namespace {

// Writes the name of each dataset event into one list as it fires, and compares that list with the
// sequence a transition should give. Tables of steps drive this: one step brings the dataset to a
// starting state and another performs the operation under test. The same handlers can also throw
// on a chosen event, and a snapshot taken before and after then shows whether the refused
// operation left a trace. Further tests cover where posted records land, and empty and closed
// datasets.
const QString kName = QStringLiteral("NOMBRE");

// The members are public because the steps are lambdas that take the base fixture by reference;
// protected members could not be reached that way from the classes TEST_F derives.
class DataSetEditingTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The dataset is left closed here, so that each test decides when to open it and opening
        // can itself be tested.
        server.providers[QStringLiteral("DtsPPrueba")] = {
            {{kName, FieldType::String, 20}},
            {{QStringLiteral("uno")}, {QStringLiteral("dos")}, {QStringLiteral("tres")}}};
        data.AddField({kName, FieldType::String, 20});
        record(data.BeforeOpen, "BeforeOpen");
        record(data.AfterOpen, "AfterOpen");
        record(data.BeforeClose, "BeforeClose");
        record(data.AfterClose, "AfterClose");
        record(data.BeforeInsert, "BeforeInsert");
        record(data.AfterInsert, "AfterInsert");
        record(data.BeforeEdit, "BeforeEdit");
        record(data.AfterEdit, "AfterEdit");
        record(data.BeforePost, "BeforePost");
        record(data.AfterPost, "AfterPost");
        record(data.BeforeCancel, "BeforeCancel");
        record(data.AfterCancel, "AfterCancel");
        record(data.BeforeDelete, "BeforeDelete");
        record(data.AfterDelete, "AfterDelete");
        record(data.BeforeScroll, "BeforeScroll");
        record(data.AfterScroll, "AfterScroll");
        record(data.OnNewRecord, "OnNewRecord");
    }

    // The name is noted before the throw, so a refused event still appears in the list. An empty
    // `failing` matches no event. The handler keeps the pointer, so name must outlive it, as the
    // string literals in SetUp do.
    void record(DataSet::Event& event, const char* name)
    {
        event = [this, name](DataSet&) {
            events.push_back(name);
            if (failing == name)
                throw rtl::Exception(QStringLiteral("rechazado"));
        };
    }

    // Needs the dataset to be editing or inserting already; it neither starts an edit nor posts
    // one.
    void setName(const char* text) { data.FieldByName(kName).SetAsString(QString::fromLatin1(text)); }

    // What must be the same after a refused operation.
    struct Snapshot {
        TDataSetState state;
        int recNo;
        int count;
        int changes;
        QString name;
        // Compares all five members, so a moved cursor, a stray row, a logged change or lost edit
        // text each make two snapshots differ.
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() const
    {
        // The name is read only while the dataset is open, because the BeforeOpen case takes its
        // snapshot closed, with no current record.
        return {data.State(), data.RecNo(), data.RecordCount(), data.ChangeCount(),
                data.Active() ? data.FieldByName(kName).AsString() : QString()};
    }

    // Declared before data, which holds on to it by reference during its whole life.
    MemoryServer server;
    MemoryDataSet data{server};
    std::vector<std::string> events;
    std::string failing;
};

using Steps = std::function<void(DataSetEditingTest&)>;

// Serves both tables. For the refusals, name is the event that must throw and is compared with the
// recorded names, so it has to be spelt exactly as in SetUp; expected is left out there and stays
// empty.
struct Transition {
    const char* name;
    Steps prepare;
    Steps act;
    std::vector<std::string> expected;
};

TEST_F(DataSetEditingTest, EveryTransitionRunsItsEventsInOrder)
{
    const auto open = [](DataSetEditingTest& t) { t.data.Open(); };
    const auto editName = [](DataSetEditingTest& t) {
        t.data.Open();
        t.data.Edit();
        t.setName("cambio");
    };
    // The less obvious rows fix when scrolling counts. Next on the last row fires BeforeScroll but
    // not AfterScroll, as the cursor does not move, and a Locate without a match fires nothing.
    // Leaving a changed record posts it before the scroll events, while leaving an untouched
    // insert cancels it.
    const Transition transitions[] = {
        {"open", [](DataSetEditingTest&) {}, open, {"BeforeOpen", "AfterOpen", "AfterScroll"}},
        {"close", open, [](DataSetEditingTest& t) { t.data.Close(); }, {"BeforeClose", "AfterClose"}},
        {"insert", open, [](DataSetEditingTest& t) { t.data.Insert(); },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}},
        {"append", open, [](DataSetEditingTest& t) { t.data.Append(); },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}},
        {"edit", open, [](DataSetEditingTest& t) { t.data.Edit(); }, {"BeforeEdit", "AfterEdit"}},
        {"post", editName, [](DataSetEditingTest& t) { t.data.Post(); }, {"BeforePost", "AfterPost"}},
        {"cancel", editName, [](DataSetEditingTest& t) { t.data.Cancel(); }, {"BeforeCancel", "AfterCancel"}},
        {"delete", open, [](DataSetEditingTest& t) { t.data.Delete(); },
         {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
        {"next", open, [](DataSetEditingTest& t) { t.data.Next(); }, {"BeforeScroll", "AfterScroll"}},
        {"next at the end", [](DataSetEditingTest& t) { t.data.Open(); t.data.Last(); },
         [](DataSetEditingTest& t) { t.data.Next(); }, {"BeforeScroll"}},
        {"locate", open, [](DataSetEditingTest& t) { t.data.Locate(kName, QStringLiteral("dos")); },
         {"BeforeScroll", "AfterScroll"}},
        {"locate without match", open, [](DataSetEditingTest& t) { t.data.Locate(kName, QStringLiteral("diez")); }, {}},
        {"moving posts a changed record", editName, [](DataSetEditingTest& t) { t.data.Next(); },
         {"BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}},
        {"moving cancels an untouched insert", [](DataSetEditingTest& t) { t.data.Open(); t.data.Insert(); },
         [](DataSetEditingTest& t) { t.data.First(); },
         {"BeforeCancel", "AfterCancel", "BeforeScroll", "AfterScroll"}},
        {"refresh", open, [](DataSetEditingTest& t) { t.data.Refresh(); }, {"BeforeScroll", "AfterScroll"}},
        {"delete while inserting cancels", [](DataSetEditingTest& t) { t.data.Open(); t.data.Append(); },
         [](DataSetEditingTest& t) { t.data.Delete(); }, {"BeforeCancel", "AfterCancel"}},
    };
    for (const Transition& transition : transitions) {
        // Brings the dataset back to closed whatever the previous row left behind; on the first
        // round it is closed already, and closing again does no harm.
        data.Close();
        transition.prepare(*this);
        // Comes after prepare, so the events of opening, editing or moving into position do not
        // count towards the expected list.
        events.clear();
        transition.act(*this);
        EXPECT_EQ(events, transition.expected) << transition.name;
    }
}

TEST_F(DataSetEditingTest, AnExceptionInABeforeEventLeavesTheDataSetAsItWas)
{
    // Starts on record 2 of 3 rather than on the first, so that a cursor wrongly reset or moved
    // either way shows in recNo.
    const auto second = [](DataSetEditingTest& t) { t.data.Open(); t.data.Next(); };
    const auto editing = [](DataSetEditingTest& t) { t.data.Open(); t.data.Next(); t.data.Edit(); t.setName("cambio"); };
    const Transition refusals[] = {
        {"BeforeOpen", [](DataSetEditingTest&) {}, [](DataSetEditingTest& t) { t.data.Open(); }},
        {"BeforeClose", second, [](DataSetEditingTest& t) { t.data.Close(); }},
        {"BeforeInsert", second, [](DataSetEditingTest& t) { t.data.Insert(); }},
        {"BeforeEdit", second, [](DataSetEditingTest& t) { t.data.Edit(); }},
        {"BeforePost", editing, [](DataSetEditingTest& t) { t.data.Post(); }},
        {"BeforeCancel", editing, [](DataSetEditingTest& t) { t.data.Cancel(); }},
        {"BeforeDelete", second, [](DataSetEditingTest& t) { t.data.Delete(); }},
        {"BeforeScroll", second, [](DataSetEditingTest& t) { t.data.Next(); }},
        {"BeforeScroll", second, [](DataSetEditingTest& t) { t.data.Locate(kName, QStringLiteral("tres")); }},
        {"OnNewRecord", second, [](DataSetEditingTest& t) { t.data.Append(); }},
    };
    for (const Transition& refusal : refusals) {
        // Has to come before Close and prepare: with "BeforeClose" still set from the round
        // before, Close would throw, and with "BeforeOpen" the next prepare would.
        failing.clear();
        data.Close();
        refusal.prepare(*this);
        const Snapshot before = snapshot();
        // Set only once the snapshot is taken, so that the exception can come from the operation
        // under test and not from its preparation.
        failing = refusal.name;
        EXPECT_THROW(refusal.act(*this), rtl::Exception) << refusal.name;
        // OnNewRecord is the hardest case: it fires after BeforeInsert and BeforeScroll, when the
        // append is under way, and the dataset must still return to browsing record 2 with three
        // rows.
        EXPECT_TRUE(snapshot() == before) << refusal.name;
    }
}

TEST_F(DataSetEditingTest, PostedRecordsTakeTheirPlace)
{
    data.Open();
    data.Next();
    // Insert goes in before the current record, so the new row takes number 2 and "dos" moves to
    // 3. With four rows present, Append then makes number 5, wherever the cursor was.
    data.Insert();
    setName("antes de dos");
    data.Post();
    EXPECT_EQ(data.RecNo(), 2);
    data.Append();
    setName("al final");
    data.Post();
    EXPECT_EQ(data.RecNo(), 5);
    QStringList names;
    // Eof becomes true only when Next fails to move on from the last row, so "al final" is still
    // collected.
    for (data.First(); !data.Eof(); data.Next())
        names.append(data.FieldByName(kName).AsString());
    EXPECT_EQ(names, QStringList({"uno", "antes de dos", "dos", "tres", "al final"}));
}

TEST_F(DataSetEditingTest, EditOnAnEmptyDataSetInserts)
{
    // The provider's rows are emptied before Open, because the dataset reads them when it opens.
    server.providers[QStringLiteral("DtsPPrueba")].rows.clear();
    data.Open();
    EXPECT_TRUE(data.IsEmpty());
    data.Edit();
    EXPECT_EQ(data.State(), dsInsert);
    // Cancel comes first because Delete during an insert would merely cancel it. Once back to
    // browsing with no rows, Delete has no record to act on and throws.
    EXPECT_THROW((data.Cancel(), data.Delete()), DatabaseError);
}

TEST_F(DataSetEditingTest, OperationsOnAClosedDataSetAreRefused)
{
    // The fixture never opened the dataset, so these calls meet it closed. Asking for the record
    // count is allowed in that state and gives 0.
    EXPECT_THROW(data.Edit(), DatabaseError);
    EXPECT_THROW(data.Next(), DatabaseError);
    EXPECT_THROW(data.Locate(kName, QStringLiteral("uno")), DatabaseError);
    EXPECT_EQ(data.RecordCount(), 0);
}

} // namespace
