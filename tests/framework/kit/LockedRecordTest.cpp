// The controls over a record the rules keep as it is: the grid's cells take
// no typing, the edits are read-only, and the navigator offers neither edit
// nor delete, by button or by key; the other records stay open to change.

#include "framework/kit/TDBEdit.h"
#include "framework/kit/TZNavegador.h"
#include "framework/kit/TZelvarDBgrid.h"
#include "platform/dataset/Field.h"
#include "tests/platform/dataset/MemoryServer.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using dataset::FieldType;

// Fixture with three records shown by a navigator, a grid and an edit that share one data source.
// Only the second record has EST_MOVI "S", the value for which RecordLocked answers true.
class LockedRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.providers[QStringLiteral("DtsPPrueba")] = {
            {{QStringLiteral("ID"), FieldType::Integer, 0}, {QStringLiteral("EST_MOVI"), FieldType::FixedChar, 1}},
            {{1, QStringLiteral("N")}, {2, QStringLiteral("S")}, {3, QStringLiteral("N")}}};
        // The answer is read from the record the data set stands on, so it changes as the test
        // moves with SetRecNo.
        data.RecordLocked = [](const dataset::DataSet& d) {
            return d.FieldByName(QStringLiteral("EST_MOVI")).AsString() == QLatin1String("S");
        };
        data.Open();
        source.SetDataSet(&data);
        // The layout belongs to the window, and adding the controls to it makes them the window's
        // children.
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* control : std::initializer_list<QWidget*>{&navigator, &grid, &edit})
            layout->addWidget(control);
        navigator.SetDataSource(&source);
        grid.SetDataSource(&source);
        edit.SetDataSource(&source);
        edit.SetDataField(QStringLiteral("ID"));
        window.show();
        QApplication::setActiveWindow(&window);
        // Key focus needs an active window; without it QApplication::focusWidget() could be null
        // when the test sends keys to it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Declared first so that it is destroyed last. The controls are members as well as children of
    // this window, and must be gone before its destructor deletes the children it still has.
    QWidget window;
    testing_support::MemoryServer server;
    testing_support::MemoryDataSet data{server};
    dataset::DataSource source;
    TZNavegador navigator;
    TZelvarDBgrid grid;
    TDBEdit edit;
};

} // namespace

TEST_F(LockedRecordTest, NoControlOffersToChangeALockedRecord)
{
    for (int recNo = 1; recNo <= 3; ++recNo) {
        SCOPED_TRACE(recNo);
        const bool locked = recNo == 2;
        data.SetRecNo(recNo);
        // Record numbers start at 1 and model rows at 0, so the locked record 2 is row 1.
        const QModelIndex cell = grid.model()->index(recNo - 1, 0);
        EXPECT_EQ(bool(grid.model()->flags(cell) & Qt::ItemIsEditable), !locked);
        EXPECT_EQ(edit.isReadOnly(), locked);
        EXPECT_EQ(navigator.button(TZNavegador::nbEdit)->isEnabled(), !locked);
        EXPECT_EQ(navigator.button(TZNavegador::nbDelete)->isEnabled(), !locked);
        // Inserting leaves the current record untouched, so it stays on offer even over the locked
        // one.
        EXPECT_TRUE(navigator.button(TZNavegador::nbInsert)->isEnabled());

        // Typing into the grid's cell, and F2 from the grid.
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_7);
        // An opened cell editor takes the focus and lies inside the grid; if none opened, the
        // focus is still on the grid itself.
        const QWidget* typedInto = QApplication::focusWidget();
        EXPECT_EQ(typedInto != &grid && grid.isAncestorOf(typedInto), !locked) << "a cell editor opened";
        // Goes to the cell editor if one opened, to the grid otherwise, so that F2 starts without
        // an open editor.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_F2);
        EXPECT_EQ(data.State(), locked ? dataset::dsBrowse : dataset::dsEdit) << "F2";
        // Leaves the edit state F2 may have started before the next pass moves to another record.
        data.Cancel();
        EXPECT_EQ(data.RecordCount(), 3);
    }
}
