// The grid over a dataset of many rows: only rows in view are computed, titles
// come from display labels, and the current row follows the dataset both ways.

#include "framework/kit/TZelvarDBgrid.h"

#include "framework/kit/ErrorDisplay.h"

#include "platform/dataset/Field.h"
#include "tests/platform/dataset/MemoryServer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

using dataset::FieldType;

// The provider's IDs run from 1 to 2000 in order, so before any change a record's ID equals its
// RecNo and its grid row is one less. The tests lean on this when they compare rows with IDs.
// `calculations` counts the runs of OnCalcFields, which shows how many rows the grid really asked
// for.
class TZelvarDBgridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::MemoryTable table{{{QStringLiteral("ID"), FieldType::Integer, 0}}, {}};
        for (int i = 1; i <= 2000; ++i)
            table.rows.append(QVariantList{i});
        server.providers[QStringLiteral("DtsPPrueba")] = table;
        // DOUBLE is missing from the provider's table; its values exist only through the
        // OnCalcFields handler below.
        data.AddFields({{QStringLiteral("ID"), FieldType::Integer, 0, QStringLiteral("Número")},
                        {QStringLiteral("DOUBLE"), FieldType::Integer, 0, QStringLiteral("Doble"), dataset::fkCalculated}});
        data.OnCalcFields = [this](dataset::DataSet& d) {
            ++calculations;
            d.FieldByName(QStringLiteral("DOUBLE")).SetAsInteger(2 * d.FieldByName(QStringLiteral("ID")).AsInteger());
        };
        data.Open();
        source.SetDataSet(&data);
        grid.resize(300, 200);
        grid.SetDataSource(&source);
        grid.show();
    }

    testing_support::MemoryServer server;
    testing_support::MemoryDataSet data{server};
    dataset::DataSource source;
    TZelvarDBgrid grid;
    int calculations = 0;
};

} // namespace

TEST_F(TZelvarDBgridTest, ComputesCalculatedFieldsOnlyForRowsInView)
{
    // Opening and showing may already have computed rows, so the count restarts here. grab() then
    // paints at once, without waiting for the event loop.
    calculations = 0;
    grid.grab();
    EXPECT_GT(calculations, 0);
    // A loose bound: a grid 200 pixels high shows far fewer than 60 rows, while computing the
    // whole dataset would take 2000 runs.
    EXPECT_LT(calculations, 60);
    EXPECT_EQ(grid.model()->rowCount(), 2000);
    // Row 9 holds ID 10, hence 20. A row's value is computed when it is asked for.
    EXPECT_EQ(grid.model()->index(9, 1).data().toString(), "20");
}

TEST_F(TZelvarDBgridTest, TitlesComeFromDisplayLabels)
{
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Número");
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Doble");
}

TEST_F(TZelvarDBgridTest, CurrentRowFollowsTheDatasetBothWays)
{
    // Grid rows count from 0 and records from 1, so row 5 is record 6, and the last record, 2000,
    // is row 1999.
    grid.setCurrentIndex(grid.model()->index(5, 0));
    EXPECT_EQ(data.RecNo(), 6);
    data.Last();
    EXPECT_EQ(grid.currentIndex().row(), 1999);
}

TEST_F(TZelvarDBgridTest, ReadOnlyColumnsAreNotEditable)
{
    // ID is read-only through its column setting. DOUBLE is not marked so, and must be refused
    // because its field is calculated.
    grid.SetColumns({{QStringLiteral("ID"), {}, true, QColor(0xE9, 0xE9, 0xE9)}, {QStringLiteral("DOUBLE"), {}, false, {}}});
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(0, 1)) & Qt::ItemIsEditable);   // calculated
}

TEST_F(TZelvarDBgridTest, TheRecordBeingInsertedHasItsOwnRowWhereItWillGo)
{
    const auto cell = [this](int row) { return grid.model()->index(row, 0).data().toString(); };
    // From record 3, Insert takes row 2 and pushes ID 3 down to row 3, while Append takes row
    // 2000, after all the others.
    const struct { bool append; int row; } cases[] = {{false, 2}, {true, 2000}};
    for (const auto& insert : cases) {
        data.SetRecNo(3);
        insert.append ? data.Append() : data.Insert();
        EXPECT_EQ(grid.model()->rowCount(), 2001);
        EXPECT_EQ(grid.currentIndex().row(), insert.row);
        EXPECT_EQ(cell(insert.row), "");
        data.FieldByName(QStringLiteral("ID")).SetAsInteger(77);
        // The grid shows the value while the record is still being inserted, before any Post.
        EXPECT_EQ(cell(insert.row), "77");
        // After an append the next row would be 2001, which the model does not have, so the cell
        // reads as empty.
        EXPECT_EQ(cell(insert.row + 1), insert.append ? "" : "3") << "the rows after it move down";
        EXPECT_EQ(cell(1), "2");
        data.Cancel();
        EXPECT_EQ(grid.model()->rowCount(), 2000);
        EXPECT_EQ(cell(2), "3");
    }
    data.Append();
    data.FieldByName(QStringLiteral("ID")).SetAsInteger(5000);
    data.Post();
    EXPECT_EQ(grid.model()->rowCount(), 2001);
    EXPECT_EQ(cell(2000), "5000");
    EXPECT_EQ(grid.currentIndex().row(), 2000);
}

TEST_F(TZelvarDBgridTest, LeavingAnInsertedRowInTheGridLandsOnTheRowClicked)
{
    // With the new record in row 2, row 10 shows ID 10 and row 1, above it, still shows ID 2. The
    // click must land on the record it showed, even if the rows shift as the insert ends.
    const struct { bool typed; int clicked; int id; } cases[] = {{false, 10, 10}, {true, 10, 10}, {true, 1, 2}};
    for (const auto& leave : cases) {
        data.SetRecNo(3);
        data.Insert();
        if (leave.typed)
            data.FieldByName(QStringLiteral("ID")).SetAsInteger(-1);
        grid.setCurrentIndex(grid.model()->index(leave.clicked, 0));
        EXPECT_EQ(data.State(), dataset::dsBrowse);
        EXPECT_EQ(data.FieldByName(QStringLiteral("ID")).AsInteger(), leave.id) << leave.typed;
        // Compared with RecNo and not with the row clicked: if the blank record is dropped, ID 10
        // moves up from row 10 to row 9.
        EXPECT_EQ(grid.currentIndex().row(), data.RecNo() - 1);
    }
}

TEST_F(TZelvarDBgridTest, RowNumbersAndCodesFitTheirColumns)
{
    const QFontMetrics header = grid.verticalHeader()->fontMetrics();
    EXPECT_GE(grid.verticalHeader()->width(), header.horizontalAdvance(QStringLiteral("2000")));
    // A code of as many digits as the field's display width fits its column.
    const int digits = data.FieldByName(QStringLiteral("ID")).DisplayWidth();
    EXPECT_GE(grid.columnWidth(0), grid.fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('9'))));
    data.Close();
    // Closing must work the width out again, not only let it grow.
    EXPECT_LT(grid.verticalHeader()->width(), header.horizontalAdvance(QStringLiteral("2000"))) << "an empty grid narrows again";
}

// The row taken away by a delete or by cancelling an insert leaves the
// cursor on the record that followed it, in the dataset and in the grid;
// repeated deletes remove the rows one after another.
TEST_F(TZelvarDBgridTest, RemovingTheCurrentRowLeavesTheCursorOnTheNextRecord)
{
    const auto currentId = [this] { return data.FieldByName(QStringLiteral("ID")).AsInteger(); };
    data.SetRecNo(2);
    // IDs 2, 3 and 4 go in turn. Each time the next ID moves up into record 2, so the ID changes
    // while RecNo and the grid row stay.
    for (int deleted = 2; deleted <= 4; ++deleted) {
        ASSERT_EQ(currentId(), deleted);
        data.Delete();
        EXPECT_EQ(currentId(), deleted + 1);
        EXPECT_EQ(data.RecNo(), 2);
        EXPECT_EQ(grid.currentIndex().row(), 1);
    }
    // The IDs now run 1, 5, 6, so record 3 is ID 6, and cancelling the insert must return to it.
    data.SetRecNo(3);
    data.Insert();
    data.Cancel();
    EXPECT_EQ(currentId(), 6);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    data.Last();
    // No record follows the last one, so the cursor falls back to the one before it, ID 1999.
    data.Delete();
    EXPECT_EQ(currentId(), 1999);
    EXPECT_EQ(grid.currentIndex().row(), data.RecNo() - 1);
}

namespace {

QStringList gridErrors;
void recordGridError(const std::exception& error) { gridErrors << QString::fromUtf8(error.what()); }

} // namespace

// A text cell's editor takes what the field takes, as the form's edits do:
// a longer paste is refused and told, line breaks become the blanks shown.
TEST(TZelvarDBgridTextTest, ACellEditorHoldsWhatItsFieldTakes)
{
    // This test has no fixture, so it clears the list and installs and removes the error display
    // itself.
    gridErrors.clear();
    kit::setErrorDisplay(&recordGridError);
    testing_support::MemoryServer server;
    server.providers[QStringLiteral("DtsPPrueba")] = {{{QStringLiteral("NAME"), FieldType::FixedChar, 5}},
                                                      {{QStringLiteral("ANA")}}};
    testing_support::MemoryDataSet data{server};
    data.AddFields({{QStringLiteral("NAME"), FieldType::FixedChar, 5, QStringLiteral("Nombre")}});
    data.Open();
    dataset::DataSource source;
    source.SetDataSet(&data);
    TZelvarDBgrid grid;
    grid.SetDataSource(&source);
    grid.show();
    const QModelIndex cell = grid.model()->index(0, 0);
    grid.setCurrentIndex(cell);
    grid.edit(cell);
    // edit() creates the cell's editor as a descendant of the grid, where findChild can reach it.
    auto* editor = grid.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // The order matters: the long text is refused first, then the second, exactly five characters
    // with its tab and line break, must still go in. Events run after each paste so that a refusal
    // is told before the next one.
    for (const QString& pasted : {QStringLiteral("DEMASIADO LARGO"), QStringLiteral("A\tB\nC")}) {
        QGuiApplication::clipboard()->setText(pasted);
        editor->selectAll();
        editor->paste();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(editor->text(), QStringLiteral("A B C"));
    ASSERT_EQ(gridErrors.size(), 1);
    // The message names the field by its display label, not by NAME, and the 15 checked below is
    // the length of the refused text.
    EXPECT_TRUE(gridErrors.front().contains(QStringLiteral("«Nombre» admite hasta 5 caracteres"))) << gridErrors.front().toStdString();
    EXPECT_TRUE(gridErrors.front().contains(QStringLiteral("15"))) << gridErrors.front().toStdString();
    kit::setErrorDisplay(nullptr);
}
