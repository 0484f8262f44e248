// The change log of a dataset: posted changes wait with their original
// values, ApplyUpdates sends them as one delta keyed by the hidden row key,
// accepted changes leave the log, refused ones stay with their error, and
// nothing is sent twice; an apply of the changes not refused leaves those
// refused unsent; undoing all changes or one.

#include "platform/dataset/DatabaseError.h"
#include "tests/platform/dataset/MemoryServer.h"

#include <gtest/gtest.h>

using namespace dataset;
using testing_support::MemoryDataSet;
using testing_support::MemoryServer;

namespace {

// Runs edits, deletes and appends on a small dataset backed by a server in memory, and checks both
// ends: the log through ChangeCount and PendingChanges, and what was sent through server.deltas.
// The fixture opens the same three rows before each test. A test scripts the server with
// server.answer, which gives one result for each change in the delta's order, or with
// server.unreachable; with no answer set, changes are accepted. Record numbers count from 1, while
// indexes into rows, deltas and pending changes count from 0.
const QString kCode = QStringLiteral("COD_CONC");
const QString kName = QStringLiteral("NOM_CONC");

class DataSetChangesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The row keys 101 to 103 differ from both the codes and the record numbers 1 to 3, so a
        // delta keyed by either of those would fail the tests.
        server.providers[QStringLiteral("DtsPPrueba")] = {
            {{QStringLiteral("ROW_KEY"), FieldType::Integer, 0, true},
             {kCode, FieldType::SmallInt},
             {kName, FieldType::FixedChar, 10}},
            {{101, 1, QStringLiteral("uno")}, {102, 2, QStringLiteral("dos")}, {103, 3, QStringLiteral("tres")}}};
        // ROW_KEY is left out of the declared fields, which is why a delta shows two columns and
        // carries the key apart, in rowKey.
        data.AddFields({{kCode, FieldType::SmallInt}, {kName, FieldType::FixedChar, 10}});
        data.Open();
    }

    // Posts at once, so each call reaches the log but not the server, and the cursor stays on the
    // edited row.
    void editName(int recNo, const char* text)
    {
        data.SetRecNo(recNo);
        data.Edit();
        data.FieldByName(kName).SetAsString(QString::fromUtf8(text));
        data.Post();
    }
    // Sets only the code and leaves the cursor on the new row, which a Delete straight after
    // relies on.
    void append(int code)
    {
        data.Append();
        data.FieldByName(kCode).SetAsInteger(code);
        data.Post();
    }
    // Reads rows by index instead of moving the cursor, so it can be called between edits.
    // Trimming is needed because assigned names come back padded to the field's 10 characters.
    QStringList names()
    {
        QStringList result;
        for (int row = 0; row < data.RecordCount(); ++row)
            result.append(data.RecordValue(row, data.FieldByName(kName)).toString().trimmed());
        return result;
    }

    // Must be declared before data, which is constructed with a reference to it and destroyed
    // first.
    MemoryServer server;
    MemoryDataSet data{server};
};

TEST_F(DataSetChangesTest, PostedChangesWaitInTheLogUntilApplied)
{
    // Both edits hit row 1: the entry keeps "uno" as its original and takes the last text as its
    // current value. With the delete and the insert, four posted operations make three changes.
    editName(1, "UNO");
    editName(1, "Uno");
    data.SetRecNo(2);
    data.Delete();
    append(4);
    EXPECT_EQ(data.ChangeCount(), 3) << "two edits of one row are one change";
    EXPECT_TRUE(server.deltas.isEmpty());

    // The argument is how many refusals are tolerated before an exception, and the result is how
    // many there were.
    EXPECT_EQ(data.ApplyUpdates(0), 0);
    ASSERT_EQ(server.deltas.size(), 1);
    const Delta& delta = server.deltas.front();
    ASSERT_EQ(delta.columns.size(), 2);
    EXPECT_EQ(delta.columns[1].name, kName);
    ASSERT_EQ(delta.changes.size(), 3);
    const Change& modify = delta.changes[0];
    EXPECT_EQ(modify.kind, ChangeKind::Modify);
    EXPECT_EQ(modify.rowKey, QVariant(101));
    // The original stays as the server sent it, unpadded, while the assigned name is filled up to
    // 10 characters: "Uno" and seven spaces.
    EXPECT_EQ(modify.original, (QVariantList{qint64(1), QStringLiteral("uno")}));
    EXPECT_EQ(modify.current, (QVariantList{qint64(1), QStringLiteral("Uno       ")}));
    // One flag for each column, in column order. The unchanged code still travels in current, so
    // only this list tells which values are new.
    EXPECT_EQ(modify.changed, (QList<bool>{false, true}));
    EXPECT_EQ(delta.changes[1].kind, ChangeKind::Delete);
    EXPECT_EQ(delta.changes[1].rowKey, QVariant(102));
    EXPECT_EQ(delta.changes[2].kind, ChangeKind::Insert);
    EXPECT_EQ(delta.changes[2].current.value(0), QVariant(qint64(4)));

    EXPECT_EQ(data.ChangeCount(), 0);
    // With an empty log the apply returns 0 without contacting the server, so the count of deltas
    // stays at 1.
    EXPECT_EQ(data.ApplyUpdates(0), 0);
    EXPECT_EQ(server.deltas.size(), 1) << "nothing is sent twice";
}

TEST_F(DataSetChangesTest, EveryColumnAssignedSinceTheRowWasReadIsSent)
{
    // No record is selected first: Open leaves the cursor on row 1, the same row editName changes
    // below. The second post must add to the flags of the first, not replace them.
    data.Edit();
    data.FieldByName(kCode).SetAsInteger(7);
    data.Post();
    editName(1, "UNO");
    data.ApplyUpdates(0);
    ASSERT_EQ(server.deltas.size(), 1);
    const Change& modify = server.deltas.front().changes.front();
    EXPECT_EQ(modify.current, (QVariantList{qint64(7), QStringLiteral("UNO       ")}));
    EXPECT_EQ(modify.changed, (QList<bool>{true, true}));
}

TEST_F(DataSetChangesTest, AColumnPutBackToItsValueIsNotChanged)
{
    // The code goes from 1 to 7 and back to 1 in two posts. The flag is judged against the
    // original value, so it ends false although the column was assigned twice.
    for (int code : {7, 1}) {
        data.Edit();
        data.FieldByName(kCode).SetAsInteger(code);
        data.Post();
    }
    editName(1, "UNO");
    data.ApplyUpdates(0);
    ASSERT_EQ(server.deltas.size(), 1);
    const Change& modify = server.deltas.front().changes.front();
    EXPECT_EQ(modify.current.value(0), QVariant(qint64(1)));
    EXPECT_EQ(modify.changed, (QList<bool>{false, true}));
}

TEST_F(DataSetChangesTest, AnInsertedRowIsChangedLaterByTheKeyTheServerGaveIt)
{
    append(4);
    data.ApplyUpdates(0);
    // The appended row is the fourth. Its key 1000 comes from the server on the first apply, and
    // the dataset has to keep it, or this later edit could not be sent as a Modify of that row.
    editName(4, "cuatro");
    data.ApplyUpdates(0);
    ASSERT_EQ(server.deltas.size(), 2);
    EXPECT_EQ(server.deltas[1].changes.front().kind, ChangeKind::Modify);
    EXPECT_EQ(server.deltas[1].changes.front().rowKey, QVariant(1000));
}

TEST_F(DataSetChangesTest, ARefusedChangeStaysWithItsErrorUntilCorrected)
{
    editName(1, "UNO");
    editName(3, "TRES");
    // Refuses the row with key 103 and accepts the others, returning results in the order of the
    // changes.
    server.answer = [](const Delta& delta) {
        QList<ChangeResult> results;
        for (const Change& change : delta.changes)
            results.append(change.rowKey == QVariant(103) ? ChangeResult{false, QStringLiteral("Otro usuario lo cambió"), {}}
                                                           : ChangeResult{true, {}, {}});
        return results;
    };
    // With -1 a refusal raises no exception; it is only counted in the result.
    EXPECT_EQ(data.ApplyUpdates(-1), 1);
    ASSERT_EQ(data.ChangeCount(), 1);
    EXPECT_EQ(data.PendingChanges().front().error, QStringLiteral("Otro usuario lo cambió"));
    // The original must survive a refusal, since the corrected edit is sent against it again
    // below.
    EXPECT_EQ(data.PendingChanges().front().original.value(1), QVariant(QStringLiteral("tres")));
    data.SetRecNo(3);
    EXPECT_EQ(data.UpdateStatus(), usModified);
    EXPECT_EQ(data.UpdateError(), QStringLiteral("Otro usuario lo cambió"));
    EXPECT_EQ(data.FieldByName(kName).AsString().trimmed(), QStringLiteral("TRES")) << "the clerk's edit stays";

    // Posting a new edit on the refused row clears its error and keeps the same log entry.
    editName(3, "Tres");
    EXPECT_TRUE(data.UpdateError().isEmpty());
    server.answer = nullptr;
    EXPECT_EQ(data.ApplyUpdates(0), 0);
    EXPECT_EQ(server.deltas.last().changes.size(), 1) << "the accepted change is not sent again";
    EXPECT_EQ(server.deltas.last().changes.front().original.value(1), QVariant(QStringLiteral("tres")));
}

TEST_F(DataSetChangesTest, AnApplyOfTheChangesNotRefusedLeavesARefusedOneUnsentAndAsItWas)
{
    server.answer = [](const Delta& delta) {
        QList<ChangeResult> results;
        for (const Change& change : delta.changes)
            results.append(change.rowKey == QVariant(103) ? ChangeResult{false, QStringLiteral("Otro usuario lo cambió"), {}}
                                                           : ChangeResult{true, {}, {}});
        return results;
    };
    editName(3, "TRES");
    EXPECT_EQ(data.ApplyUpdates(-1), 1);
    editName(2, "DOS");
    EXPECT_EQ(data.ChangeCount(), 2);
    // Row 3 was refused and row 2 is newly edited: two changes in the log, one of them in this
    // scope.
    EXPECT_EQ(data.ChangeCount(DataSet::ApplyScope::NotRefused), 1);

    // The result counts refusals among the changes sent, so the one held back does not add to it.
    EXPECT_EQ(data.ApplyUpdates(-1, DataSet::ApplyScope::NotRefused), 0);
    ASSERT_EQ(server.deltas.last().changes.size(), 1);
    EXPECT_EQ(server.deltas.last().changes.front().rowKey, QVariant(102));
    ASSERT_EQ(data.ChangeCount(), 1);
    EXPECT_EQ(data.PendingChanges().front().error, QStringLiteral("Otro usuario lo cambió"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("uno"), QStringLiteral("DOS"), QStringLiteral("TRES")}));

    const qsizetype sent = server.deltas.size();
    EXPECT_EQ(data.ApplyUpdates(-1, DataSet::ApplyScope::NotRefused), 0);
    EXPECT_EQ(server.deltas.size(), sent) << "nothing to send, nothing sent";
    // The default scope takes in refused changes too, and the server still refuses key 103.
    EXPECT_EQ(data.ApplyUpdates(-1), 1) << "the whole log sends the refused change again";
    EXPECT_EQ(server.deltas.last().changes.front().rowKey, QVariant(103));
}

TEST_F(DataSetChangesTest, MoreRefusalsThanAllowedRaiseAfterKeepingTheAnswers)
{
    editName(1, "UNO");
    editName(2, "DOS");
    // Results match changes by position: row 1 is accepted and row 2 refused.
    server.answer = [](const Delta&) {
        return QList<ChangeResult>{{true, {}, {}}, {false, QStringLiteral("no"), {}}};
    };
    // One refusal exceeds the limit of 0, yet the answers are taken in before the exception, so
    // the accepted change has already left the log.
    EXPECT_THROW(data.ApplyUpdates(0), DatabaseError);
    EXPECT_EQ(data.ChangeCount(), 1);
}

TEST_F(DataSetChangesTest, AnUnreachableServerKeepsTheLogForALaterApply)
{
    editName(2, "DOS");
    // Here no answers arrive at all, so the log has to stay whole for the second apply to send it.
    server.unreachable = true;
    EXPECT_THROW(data.ApplyUpdates(0), rtl::Exception);
    EXPECT_EQ(data.ChangeCount(), 1);
    server.unreachable = false;
    EXPECT_EQ(data.ApplyUpdates(0), 0);
    EXPECT_EQ(data.ChangeCount(), 0);
}

TEST_F(DataSetChangesTest, ApplyPostsTheRecordBeingEdited)
{
    data.Edit();
    data.FieldByName(kName).SetAsString(QStringLiteral("editado"));
    // There is no Post before this call: the apply posts the open edit itself, leaves the dataset
    // browsing and includes the change in the delta.
    data.ApplyUpdates(0);
    EXPECT_EQ(data.State(), dsBrowse);
    ASSERT_EQ(server.deltas.size(), 1);
    EXPECT_EQ(server.deltas.front().changes.size(), 1);
}

TEST_F(DataSetChangesTest, DeletingAnInsertedRowLeavesNothingToSend)
{
    append(4);
    // The cursor is still on the appended row. The server never knew it, so insert and delete
    // cancel out instead of sending a Delete.
    data.Delete();
    EXPECT_EQ(data.ChangeCount(), 0);
}

TEST_F(DataSetChangesTest, CancelUpdatesPutsEveryRowBack)
{
    editName(1, "UNO");
    data.SetRecNo(2);
    data.Delete();
    append(4);
    // One change of each kind is undone: row 1 gets its old name, the deleted row returns to its
    // place in the middle, and the appended one disappears.
    data.CancelUpdates();
    EXPECT_EQ(data.ChangeCount(), 0);
    EXPECT_EQ(names(), QStringList({"uno", "dos", "tres"}));
}

TEST_F(DataSetChangesTest, RevertingOneRecordOrOneChange)
{
    editName(1, "UNO");
    editName(3, "TRES");
    data.SetRecNo(1);
    // Acts on the current record only, so the edit of row 3 stays pending.
    data.RevertRecord();
    EXPECT_EQ(data.FieldByName(kName).AsString().trimmed(), QStringLiteral("uno"));
    EXPECT_EQ(data.UpdateStatus(), usUnmodified);
    data.SetRecNo(2);
    data.Delete();
    ASSERT_EQ(data.ChangeCount(), 2);
    // Pending changes stand in the order they were made, not in row order: the edit of row 3 is at
    // 0 and the later delete of row 2 at 1.
    EXPECT_EQ(data.PendingChanges()[1].kind, ChangeKind::Delete);
    // Takes an index into PendingChanges. Row 2 comes back between its neighbours, and row 3 keeps
    // its unsent name.
    data.RevertChange(1);
    EXPECT_EQ(names(), QStringList({"uno", "dos", "TRES"}));
}

} // namespace
