// Reconciling a refused change, by two clerks on one database over SQLite
// and PostgreSQL: the stored row another clerk left, taking it, making the
// clerk's change again over it (applied, or left in edit), an event that
// refuses the change made again, and rows the other clerk deleted.

#include "platform/rtl/Exception.h"
#include "tests/platform/dataset/TwoClerks.h"

using namespace servertest;
using dataset::ChangeKind;

namespace {

// Settles a change the database refused because another clerk had altered or deleted the row
// first. A test leaves the refused change in the log, reads the row as stored now with StoredRow,
// and hands it to RedoOnStored, to make the change again over it, or to TakeStored, to give the
// change up. It then compares the dataset with what column() reads after an apply. These calls
// take a position in the change log, not a record number, and positions shift as changes are
// settled.
class DataSetReconcileTest : public TwoClerksTest {};

// Three versions of the row must stay apart: the one the edit began from, the one this clerk
// wrote, and the one now stored. The refused change keeps the first two, and StoredRow supplies
// the third.
TEST_P(DataSetReconcileTest, ARefusedChangeShowsWhatTheClerkStartedFromWroteAndFindsStoredNow)
{
    refuseMyEditOfTheFirst();
    const QList<dataset::PendingChange> pending = mine->movements.PendingChanges();
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending.at(0).kind, ChangeKind::Modify);
    EXPECT_TRUE(pending.at(0).error.contains(QLatin1String("otro usuario"))) << pending.at(0).error.toStdString();
    EXPECT_EQ(valueOf(mine->movements, pending.at(0).original, kDesc), before.at(0));
    EXPECT_EQ(valueOf(mine->movements, pending.at(0).current, kDesc), QStringLiteral("MIO"));

    const std::optional<QVariantList> stored = mine->movements.StoredRow(0);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(valueOf(mine->movements, *stored, kDesc), QStringLiteral("SUYO"));
    EXPECT_EQ(stored->at(mine->movements.FieldByName(kAmount).Index()).toDouble(), 777.0);
    EXPECT_EQ(mine->movements.ChangeCount(), 1) << "reading the stored row changes nothing";
}

TEST_P(DataSetReconcileTest, KeepingMineWritesMyFieldsOverTheStoredRowAndKeepsTheirOthers)
{
    refuseMyEditOfTheFirst();
    // The last argument, false, posts the remade change at once, so the dataset is back in browse
    // mode. Only the fields this clerk changed are laid over the stored row, which is why the
    // other clerk's 777 survives beside MIO.
    mine->movements.RedoOnStored(0, mine->movements.StoredRow(0), false);
    EXPECT_EQ(mine->movements.State(), dataset::dsBrowse);
    EXPECT_EQ(mine->text(kDesc), QStringLiteral("MIO"));
    EXPECT_EQ(mine->movements.FieldByName(kAmount).AsFloat(), 777.0);
    mine->apply();
    EXPECT_EQ(mine->movements.ChangeCount(), 0);
    EXPECT_EQ(column(kDesc).at(0), QStringLiteral("MIO"));
    EXPECT_EQ(column(kRef).at(0), QStringLiteral("REF-MIA"));
    EXPECT_EQ(column(kAmount).at(0).toDouble(), 777.0);
}

TEST_P(DataSetReconcileTest, TakingTheirsDropsMyChangeAndShowsTheStoredRow)
{
    refuseMyEditOfTheFirst();
    // Drops the whole change, not just the fields in conflict: the reference this clerk had
    // written goes too, although the other clerk never wrote REF-MIA.
    mine->movements.TakeStored(0, mine->movements.StoredRow(0));
    EXPECT_EQ(mine->movements.ChangeCount(), 0);
    mine->movements.SetRecNo(1);
    EXPECT_EQ(mine->text(kDesc), QStringLiteral("SUYO"));
    EXPECT_EQ(mine->movements.FieldByName(kAmount).AsFloat(), 777.0);
    EXPECT_NO_THROW(mine->movements.Refresh()) << "nothing is left waiting";
    EXPECT_EQ(column(kDesc).at(0), QStringLiteral("SUYO"));
    EXPECT_NE(column(kRef).at(0), QStringLiteral("REF-MIA"));

    // The record is the stored one again: a new edit of it is accepted.
    mine->edit(1, kDesc, QStringLiteral("DESPUES"));
    mine->apply();
    EXPECT_EQ(column(kDesc).at(0), QStringLiteral("DESPUES"));
}

TEST_P(DataSetReconcileTest, EditingAgainLeavesMyValuesOverTheStoredRowInEditUntilPosted)
{
    refuseMyEditOfTheFirst();
    // With true the record stays in edit, holding the stored row with this clerk's values on top.
    // The refused change has left the log by then, and Post puts a new one in its place.
    mine->movements.RedoOnStored(0, mine->movements.StoredRow(0), true);
    ASSERT_EQ(mine->movements.State(), dataset::dsEdit);
    EXPECT_EQ(mine->text(kDesc), QStringLiteral("MIO"));
    EXPECT_EQ(mine->movements.FieldByName(kAmount).AsFloat(), 777.0);
    EXPECT_EQ(mine->movements.ChangeCount(), 0) << "nothing waits until the clerk posts";

    mine->movements.FieldByName(kDesc).SetAsString(QStringLiteral("MIO CORREGIDO"));
    mine->movements.Post();
    mine->apply();
    EXPECT_EQ(column(kDesc).at(0), QStringLiteral("MIO CORREGIDO"));
    EXPECT_EQ(column(kRef).at(0), QStringLiteral("REF-MIA"));
    EXPECT_EQ(column(kAmount).at(0).toDouble(), 777.0);
}

TEST_P(DataSetReconcileTest, LeftForLaterTheChangeStaysRefusedAndNothingIsWritten)
{
    refuseMyEditOfTheFirst();
    // Applying again without settling the change is refused again. ApplyUpdates returns the number
    // of refusals, and -1 sets no limit on them.
    EXPECT_EQ(mine->movements.ApplyUpdates(-1), 1);
    EXPECT_EQ(mine->movements.ChangeCount(), 1);
    EXPECT_EQ(column(kDesc).at(0), QStringLiteral("SUYO"));
}

TEST_P(DataSetReconcileTest, AnEventRefusingTheChangeMadeAgainLeavesItAsItWas)
{
    refuseMyEditOfTheFirst();
    // Refuses to edit a record whose state is S. This clerk's copy still says N, so the event can
    // only fire on the stored row that RedoOnStored puts underneath.
    mine->movements.BeforeEdit = [](dataset::DataSet& movements) {
        if (movements.FieldByName(kState).AsString() == QLatin1String("S"))
            throw rtl::Exception(QStringLiteral("imputado"));
    };
    ASSERT_EQ(theirs->text(kState), QStringLiteral("N")) << "the fixture's first movement is pending";
    theirs->edit(1, kState, QStringLiteral("S"));
    theirs->apply();
    const std::optional<QVariantList> stored = mine->movements.StoredRow(0);
    // Both rounds use the same stored row and the same log position, so the second also proves
    // that the first failure put the change back where it was.
    for (const bool keepEditing : {false, true}) {
        SCOPED_TRACE(keepEditing ? "edit again" : "keep mine");
        EXPECT_THROW(mine->movements.RedoOnStored(0, stored, keepEditing), rtl::Exception);
        EXPECT_EQ(mine->movements.State(), dataset::dsBrowse);
        const QList<dataset::PendingChange> pending = mine->movements.PendingChanges();
        ASSERT_EQ(pending.size(), 1);
        EXPECT_FALSE(pending.at(0).error.isEmpty());
        EXPECT_EQ(valueOf(mine->movements, pending.at(0).original, kDesc), before.at(0));
        EXPECT_EQ(valueOf(mine->movements, pending.at(0).current, kDesc), QStringLiteral("MIO"));
        mine->movements.SetRecNo(1);
        EXPECT_EQ(mine->text(kDesc), QStringLiteral("MIO"));
        // The state shown is the one the edit began from, not the S of the stored row, so the row
        // laid underneath was taken away again when the event threw.
        EXPECT_EQ(mine->text(kState), valueOf(mine->movements, pending.at(0).original, kState));
    }
    EXPECT_EQ(mine->movements.ApplyUpdates(-1), 1);
    EXPECT_EQ(column(kDesc).at(0), QStringLiteral("SUYO"));
}

TEST_P(DataSetReconcileTest, ADeletionKeptOverAChangedRowDeletesIt)
{
    theirs->edit(2, kDesc, QStringLiteral("SUYO"));
    theirs->apply();
    mine->remove(2);
    ASSERT_EQ(mine->movements.ApplyUpdates(-1), 1);
    ASSERT_EQ(mine->movements.PendingChanges().at(0).kind, ChangeKind::Delete);
    const std::optional<QVariantList> stored = mine->movements.StoredRow(0);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(valueOf(mine->movements, *stored, kDesc), QStringLiteral("SUYO"));

    // Made again over the stored row, the deletion starts from values that match the database, so
    // the next apply goes through although the description had changed.
    mine->movements.RedoOnStored(0, stored, false);
    mine->apply();
    QStringList expected = before;
    expected.removeAt(1);
    EXPECT_EQ(column(kDesc), expected);
}

TEST_P(DataSetReconcileTest, EditingARefusedDeletionAgainShowsTheStoredRecordInEdit)
{
    theirs->edit(2, kDesc, QStringLiteral("SUYO"));
    theirs->apply();
    const int rows = mine->movements.RecordCount();
    mine->remove(2);
    ASSERT_EQ(mine->movements.ApplyUpdates(-1), 1);
    // A deletion has no field values of its own to lay over the stored row, so the record returns
    // to the dataset with the other clerk's text and the row count is what it was before the
    // removal.
    mine->movements.RedoOnStored(0, mine->movements.StoredRow(0), true);
    ASSERT_EQ(mine->movements.State(), dataset::dsEdit);
    EXPECT_EQ(mine->text(kDesc), QStringLiteral("SUYO"));
    EXPECT_EQ(mine->movements.RecordCount(), rows);
    EXPECT_EQ(mine->movements.ChangeCount(), 0);
    mine->movements.FieldByName(kRef).SetAsString(QStringLiteral("REF-MIA"));
    mine->movements.Post();
    mine->apply();
    EXPECT_EQ(column(kRef).at(1), QStringLiteral("REF-MIA"));
    EXPECT_EQ(column(kDesc).at(1), QStringLiteral("SUYO"));
}

TEST_P(DataSetReconcileTest, RowsTheOtherClerkDeletedHaveNoStoredRow)
{
    const int rows = mine->movements.RecordCount();
    theirs->remove(1);
    // Record 1 again, because the first removal moved the second row up. Together the two calls
    // delete the first two rows.
    theirs->remove(1);
    theirs->apply();
    mine->edit(1, kDesc, QStringLiteral("MIO"));
    mine->remove(2);
    ASSERT_EQ(mine->movements.ApplyUpdates(-1), 2);
    ASSERT_FALSE(mine->movements.StoredRow(0).has_value());
    ASSERT_FALSE(mine->movements.StoredRow(1).has_value());

    // My deletion is done already; my edit cannot be made again, only dropped.
    mine->movements.RedoOnStored(1, std::nullopt, false);
    EXPECT_EQ(mine->movements.ChangeCount(), 1);
    EXPECT_THROW(mine->movements.RedoOnStored(0, std::nullopt, false), rtl::Exception);
    EXPECT_EQ(mine->movements.ChangeCount(), 1);
    // With no stored row to show, taking theirs removes the record itself. Together with this
    // clerk's own deletion that leaves two rows fewer.
    mine->movements.TakeStored(0, std::nullopt);
    EXPECT_EQ(mine->movements.ChangeCount(), 0);
    EXPECT_EQ(mine->movements.RecordCount(), rows - 2);
    EXPECT_EQ(column(kDesc), before.mid(2));
}

TEST_P(DataSetReconcileTest, NeedsBrowseModeAndAChangeOfTheLog)
{
    refuseMyEditOfTheFirst();
    // The log holds one change, at position 0, so position 1 is out of range and throws.
    EXPECT_THROW(mine->movements.StoredRow(1), rtl::Exception);
    mine->movements.SetRecNo(2);
    mine->movements.Edit();
    // The open edit is on another record, yet settling a change is refused until it ends. The
    // change itself must still be in the log after Cancel.
    EXPECT_THROW(mine->movements.TakeStored(0, std::nullopt), rtl::Exception);
    mine->movements.Cancel();
    EXPECT_EQ(mine->movements.ChangeCount(), 1);
}

// Runs each test once on SQLite and once on PostgreSQL, with kindName giving the suffix that tells
// them apart in the results.
INSTANTIATE_TEST_SUITE_P(Backends, DataSetReconcileTest, testing::Values(Kind::Sqlite, Kind::Postgres), kindName);

} // namespace
