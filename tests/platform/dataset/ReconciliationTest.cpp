// The refused changes of a log as a clerk settles them, by two clerks on one
// database over SQLite and PostgreSQL: what each field shows and marks, and
// what each of the four choices leaves in the database and in the log.

#include "platform/dataset/Reconciliation.h"
#include "platform/rtl/Exception.h"
#include "tests/platform/dataset/TwoClerks.h"

using namespace servertest;
using dataset::ChangeKind;
using dataset::FieldComparison;
using dataset::ReconcileChoice;
using dataset::Reconciliation;
using dataset::RefusedChange;

namespace {

// Binds a Reconciliation to this clerk's movements, whose log holds the refused changes. The tests
// get a change refused first, then read it or settle it through a choice.
class ReconciliationTest : public TwoClerksTest {
protected:
    void SetUp() override
    {
        // The base comes first because it creates mine, whose movements the Reconciliation below
        // is bound to.
        TwoClerksTest::SetUp();
        applies = 0;
        reconciliation = std::make_unique<Reconciliation>(
            mine->movements,
            [this] {
                // Counted before the attempt, so an apply that ends in the exception counts too.
                ++applies;
                // ApplyUpdates answers how many changes were refused. The exception turns that
                // count into a failure that choose() lets through to its caller.
                if (mine->movements.ApplyUpdates(-1) > 0)
                    throw rtl::Exception(QStringLiteral("rechazado"));
            },
            QStringList{QStringLiteral("COD_EMPL"), kDesc});
    }

    // For tests that expect a single refusal. With an empty list, value(0) gives a default
    // RefusedChange, so the size check reports the failure instead of an index out of range.
    RefusedChange onlyRefused()
    {
        const QList<RefusedChange> refused = reconciliation->read();
        EXPECT_EQ(refused.size(), 1);
        return refused.value(0);
    }

    // A member of the derived fixture, so it is destroyed before the base's mine, whose dataset it
    // works on.
    std::unique_ptr<Reconciliation> reconciliation;
    int applies = 0;
};

// The result points into change.fields, so the change must outlive it; pass a named RefusedChange,
// not a temporary. A missing name throws, which fails the test there.
const FieldComparison& fieldNamed(const RefusedChange& change, const QString& name)
{
    for (const FieldComparison& field : change.fields)
        if (field.name.compare(name, Qt::CaseInsensitive) == 0)
            return field;
    throw std::runtime_error("no field " + name.toStdString());
}

// The three marks are independent: a field can differ because either clerk wrote it, or both.
struct Marks {
    const char* field;
    bool byMe, byOthers, differs;
};

TEST_P(ReconciliationTest, EachFieldShowsWhereTheClerkStartedWhatTheyWroteAndWhatIsStoredMarkingTheDifferences)
{
    refuseMyEditOfTheFirst();
    const RefusedChange change = onlyRefused();
    EXPECT_EQ(change.kind, ChangeKind::Modify);
    EXPECT_TRUE(change.error.contains(QLatin1String("otro usuario")));
    EXPECT_TRUE(change.summary.contains(QLatin1String("MOV_DESC MIO"), Qt::CaseInsensitive)) << change.summary.toStdString();
    EXPECT_EQ(change.fields.size(), 27);

    const FieldComparison& description = fieldNamed(change, kDesc);
    // The starting value comes from before, which SetUp read through a third connection ahead of
    // any edit.
    EXPECT_EQ(description.original, before.at(0));
    EXPECT_EQ(description.mine, QStringLiteral("MIO"));
    EXPECT_EQ(description.stored, QStringLiteral("SUYO"));
    // Stored values are in display form, so 777.0 goes through the field's own formatting before
    // it is compared.
    EXPECT_EQ(fieldNamed(change, kAmount).stored, mine->movements.FieldByName(kAmount).displayTextOf(777.0));

    // The amount was written only by the other clerk and the reference only by this one, yet both
    // differ, since mine and stored no longer agree. COD_EMPL was touched by neither.
    const Marks expected[] = {
        {"MOV_DESC", true, true, true},
        {"VAL_TRAN", false, true, true},
        {"MOV_REFE", true, false, true},
        {"COD_EMPL", false, false, false},
    };
    for (const Marks& marks : expected) {
        SCOPED_TRACE(marks.field);
        const FieldComparison& field = fieldNamed(change, QString::fromLatin1(marks.field));
        EXPECT_EQ(field.changedByMe, marks.byMe);
        EXPECT_EQ(field.changedByOthers, marks.byOthers);
        EXPECT_EQ(field.differs, marks.differs);
    }
}

TEST_P(ReconciliationTest, ADeletionShowsWhatTheOtherClerkChangedAndARowGoneHasNoStoredValues)
{
    theirs->edit(2, kDesc, QStringLiteral("SUYO"));
    theirs->remove(3);
    theirs->apply();
    // Both clerks loaded their rows in SetUp, so this one still sees the old second and third
    // rows. Deleting record 2 moves the third into its place.
    mine->remove(2);
    mine->edit(2, kDesc, QStringLiteral("MIO"));   // the row that was third
    // Both are refused: the deletion because its row has changed since, the edit because its row
    // is gone.
    ASSERT_EQ(mine->movements.ApplyUpdates(-1), 2);

    const QList<RefusedChange> refused = reconciliation->read();
    ASSERT_EQ(refused.size(), 2);
    // Refused changes are expected in the order they were made, the deletion first.
    const RefusedChange& deletion = refused.at(0);
    EXPECT_EQ(deletion.kind, ChangeKind::Delete);
    EXPECT_TRUE(fieldNamed(deletion, kDesc).changedByOthers);
    EXPECT_TRUE(fieldNamed(deletion, kDesc).mine.isEmpty());
    EXPECT_TRUE(fieldNamed(deletion, kDesc).differs);
    // In a deletion, a field the other clerk left alone is not marked, although this clerk's side
    // has no value to set against it.
    EXPECT_FALSE(fieldNamed(deletion, kAmount).changedByOthers);
    EXPECT_FALSE(fieldNamed(deletion, kAmount).differs);

    const RefusedChange& gone = refused.at(1);
    EXPECT_FALSE(gone.stored.has_value());
    EXPECT_TRUE(fieldNamed(gone, kDesc).stored.isEmpty());
    // With no stored row even an unedited field differs, but that does not count as a change by
    // others.
    EXPECT_TRUE(fieldNamed(gone, kAmount).differs);
    EXPECT_FALSE(fieldNamed(gone, kAmount).changedByOthers);
}

TEST_P(ReconciliationTest, AFixedTextTheClerkWroteAsTheOtherClerkDidIsNotMarked)
{
    theirs->edit(1, kDesc, QStringLiteral("IGUAL"));
    theirs->apply();
    mine->edit(1, kDesc, QStringLiteral("IGUAL"));
    // A second edit that really differs, so the change holds one marked field beside the unmarked
    // one.
    mine->edit(1, kRef, QStringLiteral("REF-MIA"));
    ASSERT_EQ(mine->movements.ApplyUpdates(-1), 1);
    const RefusedChange change = onlyRefused();
    EXPECT_TRUE(fieldNamed(change, kDesc).changedByMe);
    EXPECT_TRUE(fieldNamed(change, kDesc).changedByOthers);
    EXPECT_FALSE(fieldNamed(change, kDesc).differs) << "the same text, padded or not";
    EXPECT_TRUE(fieldNamed(change, kRef).differs);
}

// What one choice must leave behind; applies counts the calls of the fixture's apply callback.
struct ChoiceCase {
    const char* name;
    ReconcileChoice choice;
    const char* stored;       // MOV_DESC in the database afterwards
    int waiting;              // changes left in the log
    dataset::TDataSetState state;
    int applies;
};

class ReconcileChoiceTest : public ReconciliationTest {};

TEST_P(ReconcileChoiceTest, EachChoiceLeavesTheDatabaseAndTheLogAsItSays)
{
    // Only KeepMine applies at once. EditAgain also empties the log, but leaves the row open in
    // dsEdit with this clerk's text.
    const ChoiceCase cases[] = {
        {"conservar el mio", ReconcileChoice::KeepMine, "MIO", 0, dataset::dsBrowse, 1},
        {"tomar el suyo", ReconcileChoice::TakeTheirs, "SUYO", 0, dataset::dsBrowse, 0},
        {"editar de nuevo", ReconcileChoice::EditAgain, "SUYO", 0, dataset::dsEdit, 0},
        {"dejar para despues", ReconcileChoice::LeaveForLater, "SUYO", 1, dataset::dsBrowse, 0},
    };
    for (const ChoiceCase& one : cases) {
        SCOPED_TRACE(one.name);
        // Run again for each case, beyond the framework's own call, so every choice starts from
        // new clerks, a new refusal and applies at 0.
        SetUp();
        refuseMyEditOfTheFirst();
        reconciliation->choose(onlyRefused(), one.choice);
        EXPECT_EQ(column(kDesc).at(0), QString::fromLatin1(one.stored));
        EXPECT_EQ(mine->movements.ChangeCount(), one.waiting);
        EXPECT_EQ(mine->movements.State(), one.state);
        EXPECT_EQ(applies, one.applies);
        EXPECT_EQ(mine->text(kDesc), one.choice == ReconcileChoice::TakeTheirs ? QStringLiteral("SUYO") : QStringLiteral("MIO"));
        // Holds for KeepMine as well: it must write only the fields this clerk changed, not the
        // whole row.
        EXPECT_EQ(column(kAmount).at(0).toDouble(), 777.0) << "the other clerk's amount stays";
    }
}

TEST_P(ReconciliationTest, KeepingMineRefusedAgainStaysWaitingOverTheNewerRow)
{
    refuseMyEditOfTheFirst();
    // Read before the other clerk writes again, so the choice below rests on SUYO while the
    // database already holds TERCERO.
    const RefusedChange seen = onlyRefused();
    theirs->edit(1, kDesc, QStringLiteral("TERCERO"));
    theirs->apply();
    EXPECT_THROW(reconciliation->choose(seen, ReconcileChoice::KeepMine), rtl::Exception);
    EXPECT_EQ(column(kDesc).at(0), QStringLiteral("TERCERO"));

    const RefusedChange again = onlyRefused();
    EXPECT_EQ(fieldNamed(again, kDesc).original, QStringLiteral("SUYO")) << "made again over the row the clerk saw";
    EXPECT_EQ(fieldNamed(again, kDesc).mine, QStringLiteral("MIO"));
    EXPECT_EQ(fieldNamed(again, kDesc).stored, QStringLiteral("TERCERO"));
    // This time the change was read after the last write, so it goes through and the log ends
    // empty.
    reconciliation->choose(again, ReconcileChoice::KeepMine);
    EXPECT_EQ(column(kDesc).at(0), QStringLiteral("MIO"));
    EXPECT_TRUE(reconciliation->read().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, ReconciliationTest, testing::Values(Kind::Sqlite, Kind::Postgres), kindName);
INSTANTIATE_TEST_SUITE_P(Backends, ReconcileChoiceTest, testing::Values(Kind::Sqlite, Kind::Postgres), kindName);

} // namespace
