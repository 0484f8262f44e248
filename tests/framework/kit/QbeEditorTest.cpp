// The query-by-example editor's starting operators.

#include "framework/kit/QbeEditor.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {

using dataset::FieldType;
using kit::QbeOperator;

// Reads each combo box in the editor as an operator, which holds only while the editor has no
// other kind. The operator is stored as a number in the current item's data.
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
    // The rows are built by the constructor with Equal, so the later call must change existing
    // rows and not just a default for new ones.
    kit::QbeEditor editor(columns, {});
    EXPECT_EQ(startingOperators(editor), (QList<QbeOperator>{QbeOperator::Equal, QbeOperator::Equal, QbeOperator::Equal}));
    // Only the FixedChar and String rows switch to BeginsWith; the Float row between them keeps
    // Equal.
    editor.setPartialTextSearch(true);
    EXPECT_EQ(startingOperators(editor),
              (QList<QbeOperator>{QbeOperator::BeginsWith, QbeOperator::Equal, QbeOperator::BeginsWith}));
}

} // namespace
