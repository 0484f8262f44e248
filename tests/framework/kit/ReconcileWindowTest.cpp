// The window of refused changes, clicked as a clerk does, over two clerks'
// connections to one SQLite database: what it lists and marks, what each of
// its four buttons leaves in the database and in the log, and a choice that
// the record's rules refuse.

#include "framework/kit/ErrorDisplay.h"
#include "framework/kit/ReconcileWindow.h"
#include "platform/rtl/Exception.h"
#include "tests/platform/dataset/TwoClerks.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace servertest;
using dataset::ReconcileChoice;

namespace {

// Collects what the window would report. It lives outside the fixture because recordError is a
// plain function without access to a test object, and SetUp empties it so that messages do not
// carry over.
QStringList shownErrors;
void recordError(const std::exception& error) { shownErrors << QString::fromUtf8(error.what()); }

// Two clerks work on the same data: theirs stores a change first, mine is then refused, and the
// window settles the refusal through the Reconciliation held here.
class ReconcileWindowTest : public TwoClerks {
protected:
    void SetUp() override
    {
        TwoClerks::SetUp();
        shownErrors.clear();
        kit::setErrorDisplay(&recordError);
        // Has to come after TwoClerks::SetUp(), since it is bound to the movements of the
        // connection prepared there.
        reconciliation = std::make_unique<dataset::Reconciliation>(
            mine->movements,
            [this] {
                // ApplyUpdates returns how many changes were refused, and -1 sets no limit on
                // them. The callback turns a count above zero into an exception carrying the first
                // pending change's error.
                if (mine->movements.ApplyUpdates(-1) > 0)
                    throw rtl::Exception(mine->movements.PendingChanges().value(0).error);
            },
            QStringList{QStringLiteral("COD_EMPL"), kDesc});
    }

    // Call it once the refused changes are in the log. It uses show() and not exec(), so the test
    // keeps control while the window is open.
    std::unique_ptr<kit::ReconcileWindow> openWindow()
    {
        auto window = std::make_unique<kit::ReconcileWindow>(*reconciliation);
        window->show();
        return window;
    }

    // The table row of a field, found by the name its cells carry as a hint.
    static int rowOf(const QTableWidget& table, const QString& field)
    {
        for (int row = 0; row < table.rowCount(); ++row)
            if (table.item(row, 0)->toolTip().compare(field, Qt::CaseInsensitive) == 0)
                return row;
        // No row has that field; callers check for it before using the result as a row number.
        return -1;
    }

    std::unique_ptr<dataset::Reconciliation> reconciliation;
};

TEST_F(ReconcileWindowTest, ShowsTheRefusedRecordFieldByFieldWithTheDifferingFieldsMarked)
{
    refuseMyEditOfTheFirst();
    const auto window = openWindow();
    ASSERT_EQ(window->records()->count(), 1);
    EXPECT_TRUE(window->records()->item(0)->text().startsWith(u"Modificación"));
    EXPECT_TRUE(window->records()->item(0)->text().contains(QLatin1String("MIO")));

    const QTableWidget& table = *window->fields();
    // Before the check box is clicked, fields that do not differ are listed too.
    EXPECT_EQ(table.rowCount(), 27);
    const int description = rowOf(table, kDesc);
    ASSERT_GE(description, 0);
    // Column 1 holds my value, column 2 the one now in the database, and column 3 the one from
    // before either edit.
    EXPECT_EQ(table.item(description, 1)->text(), QStringLiteral("MIO"));
    EXPECT_EQ(table.item(description, 2)->text(), QStringLiteral("SUYO"));
    EXPECT_EQ(table.item(description, 3)->text(), before.at(0));
    EXPECT_TRUE(table.item(description, 1)->font().bold());
    const int employee = rowOf(table, QStringLiteral("COD_EMPL"));
    ASSERT_GE(employee, 0);
    // COD_EMPL is the same on both sides, so it serves as the unmarked row to compare with.
    EXPECT_FALSE(table.item(employee, 1)->font().bold());
    EXPECT_NE(table.item(employee, 1)->background(), table.item(description, 1)->background());

    // The click narrows the table to the differing fields. The names are then sorted, so the order
    // of the rows is not part of the test.
    QTest::mouseClick(window->findChild<QCheckBox*>(), Qt::LeftButton);
    QStringList shown;
    for (int row = 0; row < table.rowCount(); ++row)
        shown << table.item(row, 0)->toolTip().toUpper();
    shown.sort();
    EXPECT_EQ(shown, QStringList({"MOV_DESC", "MOV_REFE", "VAL_TRAN"}));
}

// One button and the state it must leave behind in the database, the change log and the data set.
struct ButtonCase {
    const char* name;
    ReconcileChoice choice;
    const char* stored;   // MOV_DESC in the database afterwards
    int waiting;          // changes left in the log
    dataset::TDataSetState state;
};

TEST_F(ReconcileWindowTest, EachButtonClickedOrPressedLeavesTheDatabaseAndTheLogAsItSaysAndClosesWhenNothingIsLeft)
{
    // Keeping mine stores MIO; the other three leave SUYO in place. Editing again also empties the
    // log, because the change is back in an open edit (dsEdit) and not yet posted. Only leaving
    // for later keeps the change waiting.
    const ButtonCase cases[] = {
        {"conservar el mio", ReconcileChoice::KeepMine, "MIO", 0, dataset::dsBrowse},
        {"tomar el de la base", ReconcileChoice::TakeTheirs, "SUYO", 0, dataset::dsBrowse},
        {"editar de nuevo", ReconcileChoice::EditAgain, "SUYO", 0, dataset::dsEdit},
        {"dejar para despues", ReconcileChoice::LeaveForLater, "SUYO", 1, dataset::dsBrowse},
    };
    // Clicked, or pressed from the keyboard with the button focused.
    const Qt::Key presses[] = {Qt::Key_unknown, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space};
    for (const ButtonCase& one : cases)
    for (const Qt::Key press : presses) {
        SCOPED_TRACE(one.name);
        SCOPED_TRACE(press);
        // Called by hand because each pass changes the database and the log. The window of the
        // previous pass is already destroyed here, which matters because it refers to the
        // Reconciliation that SetUp replaces.
        SetUp();
        refuseMyEditOfTheFirst();
        const auto window = openWindow();
        QPushButton* button = window->button(one.choice);
        if (press == Qt::Key_unknown) {
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            button->setFocus();
            QTest::keyClick(button, press);
        }
        // With a single record listed, any of the choices empties the list and closes the window,
        // even leaving it for later.
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(window->result(), QDialog::Accepted);
        EXPECT_EQ(column(kDesc).at(0), QString::fromLatin1(one.stored));
        EXPECT_EQ(mine->movements.ChangeCount(), one.waiting);
        EXPECT_EQ(mine->movements.State(), one.state);
        EXPECT_TRUE(shownErrors.isEmpty()) << shownErrors.join(u'\n').toStdString();
    }
}

TEST_F(ReconcileWindowTest, ARecordLeftForLaterLeavesTheListAndTheOthersStayToBeSettled)
{
    // Their edits are applied first, so both of mine start from values that are no longer stored
    // and get refused.
    theirs->edit(1, kDesc, QStringLiteral("SUYO 1"));
    theirs->edit(2, kDesc, QStringLiteral("SUYO 2"));
    theirs->apply();
    mine->edit(1, kDesc, QStringLiteral("MIO 1"));
    mine->edit(2, kDesc, QStringLiteral("MIO 2"));
    ASSERT_EQ(mine->movements.ApplyUpdates(-1), 2);

    const auto window = openWindow();
    ASSERT_EQ(window->records()->count(), 2);
    // The buttons act on the selected record, so the first one is chosen explicitly.
    window->records()->setCurrentRow(0);
    QTest::mouseClick(window->button(ReconcileChoice::LeaveForLater), Qt::LeftButton);
    ASSERT_TRUE(window->isVisible());
    ASSERT_EQ(window->records()->count(), 1);
    EXPECT_TRUE(window->records()->item(0)->text().contains(QLatin1String("MIO 2")));
    QTest::mouseClick(window->button(ReconcileChoice::KeepMine), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(column(kDesc).mid(0, 2), QStringList({"SUYO 1", "MIO 2"}));
    // The change to record 1 left the window's list but not the log, so it can still be settled
    // another time.
    EXPECT_EQ(mine->movements.ChangeCount(), 1);
}

TEST_F(ReconcileWindowTest, AChoiceTheRulesRefuseIsShownAndTheRecordStaysOffered)
{
    refuseMyEditOfTheFirst();
    // Set after my edit has been made and refused, so the rule first applies when the window tries
    // to edit the record again.
    mine->movements.BeforeEdit = [](dataset::DataSet& movements) {
        if (movements.FieldByName(kState).AsString() == QLatin1String("S"))
            throw rtl::Exception(QStringLiteral("No se puede modificar el registro si se encuentra en estado Imputado"));
    };
    // The other clerk now puts the record in state S in the database, which makes the rule refuse
    // the KeepMine below.
    theirs->edit(1, kState, QStringLiteral("S"));
    theirs->apply();
    const auto window = openWindow();
    QTest::mouseClick(window->button(ReconcileChoice::KeepMine), Qt::LeftButton);
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(shownErrors.size(), 1);
    EXPECT_TRUE(shownErrors.at(0).contains(QLatin1String("Imputado")));
    // A refused choice changes nothing: the record is still listed, its change still waits in the
    // log, and the database keeps SUYO.
    EXPECT_EQ(window->records()->count(), 1);
    EXPECT_EQ(mine->movements.ChangeCount(), 1);
    EXPECT_EQ(column(kDesc).at(0), QStringLiteral("SUYO"));
}

TEST_F(ReconcileWindowTest, AnEditOfARecordAnotherClerkDeletedCanOnlyBeDroppedOrLeft)
{
    theirs->remove(1);
    theirs->apply();
    mine->edit(1, kDesc, QStringLiteral("MIO"));
    ASSERT_EQ(mine->movements.ApplyUpdates(-1), 1);
    const auto window = openWindow();
    // With the record gone from the database there is nothing to write my values over or to edit,
    // so both choices are disabled.
    EXPECT_FALSE(window->button(ReconcileChoice::KeepMine)->isEnabled());
    EXPECT_FALSE(window->button(ReconcileChoice::EditAgain)->isEnabled());
    EXPECT_TRUE(window->button(ReconcileChoice::TakeTheirs)->isEnabled());
    QTest::mouseClick(window->button(ReconcileChoice::TakeTheirs), Qt::LeftButton);
    EXPECT_EQ(mine->movements.ChangeCount(), 0);
    // Taking the database's side of a deletion drops my edit and removes the record from my own
    // data as well, leaving one fewer than at the start.
    EXPECT_EQ(mine->movements.RecordCount(), int(before.size()) - 1);
}

} // namespace
