// The query-by-example editor's starting operators and its captions shown whole.

#include "framework/kit/QbeEditor.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

using dataset::FieldType;
using kit::QbeOperator;

// Reads the operator each combo box keeps as an integer in its item data, whatever its caption
// says. Every combo box under the editor is counted, so this relies on the rows holding no other
// kind and on their being found in row order.
QList<QbeOperator> startingOperators(const kit::QbeEditor& editor)
{
    QList<QbeOperator> operators;
    for (const QComboBox* op : editor.findChildren<QComboBox*>())
        operators << QbeOperator(op->currentData().toInt());
    return operators;
}

TEST(QbeEditor, PartialTextSearchMakesTextRowsBeginWithOnceTheRowsExist)
{
    // A Float column stands between the two text types, to show that the setting changes FixedChar
    // and String rows and passes over the number.
    const QList<kit::QbeColumn> columns{{QStringLiteral("NOM_TERC"), QStringLiteral("Nombre"), FieldType::FixedChar},
                                        {QStringLiteral("COD_TERC"), QStringLiteral("Tercero"), FieldType::Float},
                                        {QStringLiteral("MOV_REFE"), QStringLiteral("Referencia"), FieldType::String}};
    kit::QbeEditor editor(columns, {});
    // The starting point: without this check, rows that already began with BeginsWith would pass
    // the test below.
    EXPECT_EQ(startingOperators(editor), (QList<QbeOperator>{QbeOperator::Equal, QbeOperator::Equal, QbeOperator::Equal}));
    editor.setPartialTextSearch(true);
    EXPECT_EQ(startingOperators(editor),
              (QList<QbeOperator>{QbeOperator::BeginsWith, QbeOperator::Equal, QbeOperator::BeginsWith}));
}

// Every field caption and every operator name shows whole, in its cell of a
// dialog that shows all four columns.
TEST(QbeEditor, CaptionsAndOperatorsAreNotCut)
{
    const QList<kit::QbeColumn> columns{{QStringLiteral("TER_CODA"), QStringLiteral("Tercero relacionado con el movimiento"), FieldType::String},
                                        {QStringLiteral("VAL_TRAN"), QStringLiteral("Valor"), FieldType::Float}};
    kit::QbeEditor editor(columns, {});
    // The editor has to be shown first, so that the column widths and combo boxes measured below
    // have their laid-out sizes.
    editor.show();
    auto* table = editor.findChild<QTableWidget*>();
    ASSERT_NE(table, nullptr);
    for (int row = 0; row < table->rowCount(); ++row) {
        const QString caption = table->item(row, 0)->text();
        // The width the caption needs is measured in the table's own font.
        EXPECT_GE(table->columnWidth(0), table->fontMetrics().horizontalAdvance(caption)) << caption.toStdString();
        auto* op = qobject_cast<QComboBox*>(table->cellWidget(row, 1));
        ASSERT_NE(op, nullptr);
        QStyleOptionComboBox option;
        // Copies the combo box's size, font and state into the option; without them the style
        // would compute the rectangle for an empty widget.
        option.initFrom(op);
        // The room left for text once the style has taken its frame and arrow, which is narrower
        // than the combo box itself.
        const QRect textRoom = op->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, op);
        for (int item = 0; item < op->count(); ++item)
            EXPECT_GE(textRoom.width(), op->fontMetrics().horizontalAdvance(op->itemText(item))) << op->itemText(item).toStdString();
    }
    // The header's length is the sum of the column widths; if it fits the viewport, no sideways
    // scrolling is needed.
    EXPECT_LE(table->horizontalHeader()->length(), table->viewport()->width()) << "all four columns in view";
}

} // namespace
