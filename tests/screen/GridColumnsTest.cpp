// The movement grid's columns on a grid over a small dataset: the order,
// titles from the display labels, and the read-only grey consecutives.

#include "screen/GridColumns.h"

#include "framework/kit/TZelvarDBgrid.h"
#include "platform/dataset/Field.h"
#include "tests/platform/dataset/MemoryServer.h"

#include <gtest/gtest.h>

namespace {

using dataset::FieldType;

// The position in this list is the column's index in the grid, so index 6 is DtfNmbConc and index
// 11 is ARB_SUCU. The second test also builds its dataset from these names, so reordering them
// moves the fixed indexes it checks at its end.
const QStringList kOrder{
    "NRO_CONT", "COD_EMPL", "DtfNomEmpl", "DtfApeEmpl", "FEC_PROC", "COD_CONC", "DtfNmbConc", "CUE_CODI",
    "DtfNmbCuent", "COD_CCOS", "DtfNmbCCos", "ARB_SUCU", "ARB_CSUC", "DtfNmbSucur", "ARB_PROY", "ARB_CPRO",
    "DtfNmbProye", "ARB_AREA", "ARB_CARE", "DtfNmbArea", "TIP_APLI", "COD_TERC", "DtfNmbTerce", "VAL_TRAN",
    "NAT_TRAN", "MOV_DESC", "MOV_REFE", "PRO_NECH", "EST_MOVI"};

const QStringList kConsecutives{"ARB_SUCU", "ARB_PROY", "ARB_AREA"};

TEST(GridColumnsTest, TwentyNineColumnsInOrderWithTheConsecutivesReadOnlyAndGrey)
{
    const QList<kit::GridColumn> columns = movementGridColumns();
    QStringList names;
    for (const kit::GridColumn& column : columns) {
        names << column.FieldName;
        const bool consecutive = kConsecutives.contains(column.FieldName);
        EXPECT_EQ(column.ReadOnly, consecutive) << column.FieldName.toStdString();
        // A default QColor is invalid, meaning unset, so an ordinary column has to leave its
        // colour alone; an explicit white would fail here.
        EXPECT_EQ(column.Color, consecutive ? QColor(0xE9E9E9) : QColor()) << column.FieldName.toStdString();
        // Titles stay empty in the column definitions, and the next test relies on the grid then
        // falling back to each field's display label.
        EXPECT_TRUE(column.Title.isEmpty()) << column.FieldName.toStdString();
    }
    EXPECT_EQ(names, kOrder);
}

TEST(GridColumnsTest, OnTheGridTitlesComeFromDisplayLabelsAndConsecutivesRefuseEdits)
{
    testing_support::MemoryServer server;
    QList<dataset::ColumnDesc> descs;
    QVariantList row;
    // Descriptions and values grow in step, giving one row with a "v" for each field. That row is
    // needed because the editable flag is read from a cell of row 0.
    for (const QString& name : kOrder) {
        descs.append({name, FieldType::String, 20});
        row << QStringLiteral("v");
    }
    server.providers[QStringLiteral("DtsPPrueba")] = {descs, {row}};
    testing_support::MemoryDataSet movements(server);
    for (const QString& name : kOrder)
        movements.AddFields({{name, FieldType::String, 20}});
    // Two fields get labels of their own; the others keep whatever DisplayLabel() gives by
    // default, which the loop below compares with the header.
    movements.FieldByName(QStringLiteral("ARB_SUCU")).SetDisplayLabel(QStringLiteral("Consec. Sucursal"));
    movements.FieldByName(QStringLiteral("DtfNmbConc")).SetDisplayLabel(QStringLiteral("Nombre Concepto"));
    movements.Open();
    dataset::DataSource source;
    source.SetDataSet(&movements);
    TZelvarDBgrid grid;
    grid.SetDataSource(&source);
    grid.SetColumns(movementGridColumns());

    kit::DataSetModel* model = grid.dataModel();
    ASSERT_EQ(model->columnCount(), 29);
    for (int column = 0; column < 29; ++column) {
        const QString name = kOrder.at(column);
        EXPECT_EQ(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                  movements.FieldByName(name).DisplayLabel());
        const bool editable = model->flags(model->index(0, column)) & Qt::ItemIsEditable;
        EXPECT_EQ(editable, !kConsecutives.contains(name)) << name.toStdString();
    }
    // The loop compares header and label with each other, so these literals make sure the labels
    // set above really arrive.
    EXPECT_EQ(model->headerData(11, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Consec. Sucursal"));
    EXPECT_EQ(model->headerData(6, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Nombre Concepto"));
}

} // namespace
