// The grid's CSV: the visible columns in the order shown, titles first, each
// cell as the grid displays it, fields with separators, quotes or line
// breaks quoted, UTF-8 with a byte order mark.

#include "framework/kit/GridCsv.h"

#include "framework/kit/TZelvarDBgrid.h"
#include "platform/dataset/Field.h"
#include "tests/platform/dataset/MemoryServer.h"

#include <QBuffer>
#include <QHeaderView>
#include <gtest/gtest.h>

namespace {

using dataset::FieldType;

// The expected bytes are built from the model's own display text, so the test holds whatever
// currency format is in force.
TEST(GridCsvTest, WritesTheVisibleColumnsInTheirOrderAsDisplayed)
{
    testing_support::MemoryServer server;
    // The second name carries both quotes and a line feed, the first a comma, so each reason for
    // quoting occurs.
    server.providers[QStringLiteral("DtsPPrueba")] = {
        {{QStringLiteral("CODE"), FieldType::FixedChar, 6}, {QStringLiteral("NAME"), FieldType::String, 40},
         {QStringLiteral("AMOUNT"), FieldType::Float, 0}},
        {{QStringLiteral("A1"), QStringLiteral("Peña, José"), 1234.5},
         {QStringLiteral("B2"), QStringLiteral("Dice \"hola\"\nadiós"), 7.0}}};
    testing_support::MemoryDataSet data(server);
    data.AddFields({{QStringLiteral("CODE"), FieldType::FixedChar, 6, QStringLiteral("Código")},
                    {QStringLiteral("NAME"), FieldType::String, 40, QStringLiteral("Nombre")},
                    {QStringLiteral("AMOUNT"), FieldType::Float, 0, QStringLiteral("Valor")}});
    data.FieldByName(QStringLiteral("AMOUNT")).SetCurrency(true);
    data.Open();
    dataset::DataSource source;
    source.SetDataSet(&data);
    TZelvarDBgrid grid;
    grid.SetDataSource(&source);
    // Moving a section takes visual positions, while hiding takes the logical column. After the
    // move, logical column 0 is still CODE although it is shown second.
    grid.horizontalHeader()->moveSection(2, 0);   // Valor, Código, Nombre
    grid.setColumnHidden(0, true);                 // Código

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    kit::writeCsv(grid, out);
    // Model indexes ignore the header's order, so the amount stays in column 2.
    const QString amount = grid.model()->index(0, 2).data().toString();
    ASSERT_NE(amount, QStringLiteral("1234.5")) << "the amount is displayed with its currency format";
    // The currency format may put a comma in the amount, and the cell is then expected in quotes.
    const auto amountCell = [&grid](int row) {
        const QByteArray shown = grid.model()->index(row, 2).data().toString().toUtf8();
        return shown.contains(',') ? '"' + shown + '"' : shown;
    };
    // Records end in CR LF, but the line feed inside the quoted name stays as it is, and quotes
    // within a field are doubled.
    const QByteArray expected = "\xEF\xBB\xBF" "Valor,Nombre\r\n"
        + amountCell(0) + ",\"Peña, José\"\r\n"
        + amountCell(1) + ",\"Dice \"\"hola\"\"\nadiós\"\r\n";
    EXPECT_EQ(out.data(), expected);
}

} // namespace
