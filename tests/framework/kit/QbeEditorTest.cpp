// The query-by-example editor's starting operators, and captions shown whole.

#include "framework/kit/QbeEditor.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

using dataset::FieldType;
using kit::QbeOperator;

QList<QbeOperator> startingOperators(const kit::QbeEditor& editor)
{
    QList<QbeOperator> operators;
    for (const QComboBox* op : editor.findChildren<QComboBox*>())
        operators << QbeOperator(op->currentData().toInt());
    return operators;
}

TEST(QbeEditor, PartialTextSearchMakesTextRowsBeginWithOnceTheRowsExist)
{
    const QList<kit::QbeColumn> columns{{QStringLiteral("NOM_TERC"), QStringLiteral("Nombre"), FieldType::FixedChar},
                                        {QStringLiteral("COD_TERC"), QStringLiteral("Tercero"), FieldType::Float},
                                        {QStringLiteral("MOV_REFE"), QStringLiteral("Referencia"), FieldType::String}};
    kit::QbeEditor editor(columns, {});
    EXPECT_EQ(startingOperators(editor), (QList<QbeOperator>{QbeOperator::Equal, QbeOperator::Equal, QbeOperator::Equal}));
    editor.setPartialTextSearch(true);
    EXPECT_EQ(startingOperators(editor),
              (QList<QbeOperator>{QbeOperator::BeginsWith, QbeOperator::Equal, QbeOperator::BeginsWith}));
}

// Every operator caption fits its column, and so does every field label.
TEST(QbeEditor, LabelsAndOperatorCaptionsAreShownWhole)
{
    const QList<kit::QbeColumn> columns{{QStringLiteral("TER_CODA"), QStringLiteral("Tercero Relacionado"), FieldType::FixedChar},
                                        {QStringLiteral("CUE_CODI"), QStringLiteral("Cuenta Contable"), FieldType::FixedChar}};
    kit::QbeEditor editor(columns, {});
    editor.setPartialTextSearch(true);   // "Empieza por", the longest caption, is chosen
    editor.show();
    auto* table = editor.findChild<QTableWidget*>();
    ASSERT_TRUE(table);
    for (int row = 0; row < table->rowCount(); ++row) {
        const auto* op = static_cast<QComboBox*>(table->cellWidget(row, 1));
        EXPECT_GE(op->width(), op->sizeHint().width()) << row;
        const QString label = table->item(row, 0)->text();
        EXPECT_GE(table->columnWidth(0), table->fontMetrics().horizontalAdvance(label)) << label.toStdString();
    }
}

} // namespace
