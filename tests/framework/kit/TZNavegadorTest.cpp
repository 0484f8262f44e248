// The navigator's buttons follow the dataset's state and position, and a
// delete runs only after the clerk confirms it.

#include "framework/kit/TZNavegador.h"

#include "platform/dataset/Field.h"
#include "tests/platform/dataset/MemoryServer.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using dataset::FieldType;
using Nav = TZNavegador;

class TZNavegadorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.providers[QStringLiteral("DtsPPrueba")] = {{{QStringLiteral("ID"), FieldType::Integer, 0}}, {{1}, {2}, {3}}};
        source.SetDataSet(&data);
        // The navigator is attached while the dataset is still closed, so it has to pick up the
        // later opening by itself. Tests that need records call Open.
        navigator.SetDataSource(&source);
    }

    // Returns the enabled buttons in the order of the list in the loop, not in click or layout
    // order. Expected lists must follow that order, since QList compares position by position.
    QList<Nav::TNavigateBtn> enabled() const
    {
        QList<Nav::TNavigateBtn> buttons;
        for (Nav::TNavigateBtn b : {Nav::nbFirst, Nav::nbPrior, Nav::nbNext, Nav::nbLast, Nav::nbInsert, Nav::nbDelete,
                                    Nav::nbEdit, Nav::nbPost, Nav::nbCancel, Nav::nbRefresh})
            if (navigator.button(b)->isEnabled())
                buttons << b;
        return buttons;
    }

    // The click does not return while the question is open, so the answer is queued beforehand and
    // runs in the box's event loop.
    void answerDelete(QMessageBox::StandardButton answer)
    {
        QTimer::singleShot(0, [answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Leaves only the lambda, but still marks the test as failed when no question was
            // asked.
            ASSERT_NE(box, nullptr);
            box->button(answer)->click();
        });
        navigator.button(Nav::nbDelete)->click();
    }

    testing_support::MemoryServer server;
    testing_support::MemoryDataSet data{server};
    dataset::DataSource source;
    TZNavegador navigator;
};

} // namespace

TEST_F(TZNavegadorTest, ButtonsFollowStateAndPosition)
{
    // The dataset is closed, so there is nothing to move to, insert into or refresh.
    EXPECT_TRUE(enabled().isEmpty());
    data.Open();
    // Opening stands on record 1 of 3: First and Prior have nowhere to go and stay disabled. On
    // record 3 the same holds for Next and Last.
    EXPECT_EQ(enabled(), (QList<Nav::TNavigateBtn>{Nav::nbNext, Nav::nbLast, Nav::nbInsert, Nav::nbDelete, Nav::nbEdit, Nav::nbRefresh}));
    navigator.button(Nav::nbLast)->click();
    EXPECT_EQ(data.RecNo(), 3);
    EXPECT_EQ(enabled(), (QList<Nav::TNavigateBtn>{Nav::nbFirst, Nav::nbPrior, Nav::nbInsert, Nav::nbDelete, Nav::nbEdit, Nav::nbRefresh}));
    navigator.button(Nav::nbEdit)->click();
    EXPECT_EQ(data.State(), dataset::dsEdit);
    // During an edit the only ways on are to post or to cancel; moves, insert, delete and refresh
    // are off.
    EXPECT_EQ(enabled(), (QList<Nav::TNavigateBtn>{Nav::nbPost, Nav::nbCancel}));
    navigator.button(Nav::nbCancel)->click();
    EXPECT_EQ(data.State(), dataset::dsBrowse);
}

TEST_F(TZNavegadorTest, DeleteAsksAndRunsOnlyOnYes)
{
    data.Open();
    answerDelete(QMessageBox::No);
    // After No all three records remain; the same click answered with Yes leaves two.
    EXPECT_EQ(data.RecordCount(), 3);
    answerDelete(QMessageBox::Yes);
    EXPECT_EQ(data.RecordCount(), 2);
}

TEST_F(TZNavegadorTest, VisibleButtonsFlatAndHints)
{
    // isVisible is true only when the parent is shown too, so without this the check on Next would
    // fail.
    navigator.show();
    navigator.SetVisibleButtons(Nav::nbFirst | Nav::nbPrior | Nav::nbNext | Nav::nbLast);
    navigator.SetFlat(true);
    EXPECT_TRUE(navigator.button(Nav::nbNext)->isVisible());
    EXPECT_FALSE(navigator.button(Nav::nbInsert)->isVisible());
    EXPECT_TRUE(navigator.button(Nav::nbNext)->autoRaise());
    // One hint for several buttons: First takes it, and Prior, which has none, keeps its default
    // text.
    navigator.SetHints({QStringLiteral("Inicio")});
    EXPECT_TRUE(navigator.button(Nav::nbFirst)->toolTip().startsWith(QStringLiteral("Inicio")));
    EXPECT_TRUE(navigator.button(Nav::nbPrior)->toolTip().startsWith(QStringLiteral("Registro anterior")));
}

// A key belongs to its button only while the button is shown and enabled:
// in a dialog whose navigator shows only the moves, Esc reaches the dialog.
TEST_F(TZNavegadorTest, AKeyOfAHiddenOrDisabledButtonReachesTheWindow)
{
    data.Open();
    QDialog dialog;
    auto* inDialog = new TZNavegador(&dialog);
    inDialog->SetDataSource(&source);
    inDialog->SetVisibleButtons(Nav::nbFirst | Nav::nbPrior | Nav::nbNext | Nav::nbLast);
    auto* edit = new QLineEdit(&dialog);
    // Queued before exec, so it runs once the dialog's event loop is going. The window must be
    // active and the line edit focused for the key to travel as it would for a clerk.
    QTimer::singleShot(0, &dialog, [&] {
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Escape);
        // If the key was taken elsewhere the dialog would stay open and exec would hang. Accepting
        // ends it and lets the Rejected check fail instead.
        if (dialog.isVisible())
            dialog.done(QDialog::Accepted);   // Esc did not reach the dialog
    });
    // Puts the dataset in dsEdit, where Cancel is enabled, so being hidden is the only thing that
    // keeps Esc from it.
    data.Edit();
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(data.State(), dataset::dsEdit) << "the hidden Cancel did not run";

    // Shown and enabled, the button takes its key.
    navigator.show();
    // Both navigators share one source, so the edit left open above is the one this Esc cancels.
    navigator.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&navigator));
    QTest::keyClick(&navigator, Qt::Key_Escape);
    EXPECT_EQ(data.State(), dataset::dsBrowse);
}
