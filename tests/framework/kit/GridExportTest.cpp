// The grid's CSV and XLSX: the visible columns in the order shown, typed
// cells, the CSV in the clerk's locale, and both read back by a real
// spreadsheet (LibreOffice headless) under an English and a Spanish locale.

#include "framework/kit/GridExport.h"

#include "framework/kit/TZelvarDBgrid.h"
#include "platform/dataset/Field.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/platform/dataset/MemoryServer.h"
#include "tests/support/OfficeConvert.h"
#include "tests/support/ToolOutput.h"

#include <QBuffer>
#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using dataset::FieldType;
using testing_support::OfficeCell;

// A grid over movements-like rows: a padded code with leading zeros, a
// padded name, an amount beyond a hundred million, a date with and without
// a time of day, a text a spreadsheet would run as a formula, a count.
class GridExportTest : public ::testing::Test {
protected:
    // The data set is given the server here, so the server has to be declared before it among the
    // members.
    GridExportTest() : data(server)
    {
        // The dates arrive as ISO text, the first at midnight and the second with a time. The last
        // count is a null value, which must come out as an empty cell and not as 0.
        server.providers[QStringLiteral("DtsPPrueba")] = {
            {{QStringLiteral("CODE"), FieldType::FixedChar, 6}, {QStringLiteral("NAME"), FieldType::FixedChar, 25},
             {QStringLiteral("AMOUNT"), FieldType::Float, 0}, {QStringLiteral("WHEN"), FieldType::DateTime, 0},
             {QStringLiteral("NOTE"), FieldType::String, 20}, {QStringLiteral("HIDDEN"), FieldType::String, 5},
             {QStringLiteral("COUNT"), FieldType::Integer, 0}},
            {{QStringLiteral("00123"), QStringLiteral("ANA MARIA"), 123456789012.34, QStringLiteral("2024-09-30T00:00:00"),
              QStringLiteral("=1+1"), QStringLiteral("x"), 7},
             {QStringLiteral("A1"), QStringLiteral("Peña, \"José\""), -1234.5, QStringLiteral("2024-01-05T13:45:10"),
              QStringLiteral("@SUM(A1)"), QStringLiteral("y"), QVariant()}}};
        data.AddFields({{QStringLiteral("CODE"), FieldType::FixedChar, 6, QStringLiteral("Código")},
                        {QStringLiteral("NAME"), FieldType::FixedChar, 25, QStringLiteral("Nombre")},
                        {QStringLiteral("AMOUNT"), FieldType::Float, 0, QStringLiteral("Valor")},
                        {QStringLiteral("WHEN"), FieldType::DateTime, 0, QStringLiteral("Fecha")},
                        {QStringLiteral("NOTE"), FieldType::String, 20, QStringLiteral("Nota")},
                        {QStringLiteral("HIDDEN"), FieldType::String, 5, QStringLiteral("Oculta")},
                        {QStringLiteral("COUNT"), FieldType::Integer, 0, QStringLiteral("Cuenta")}});
        data.FieldByName(QStringLiteral("AMOUNT")).SetCurrency(true);
        // This format groups thousands on screen. The exported numbers must not have the grouping,
        // so the tests can tell a typed cell from copied display text.
        data.FieldByName(QStringLiteral("AMOUNT")).SetDisplayFormat(QStringLiteral("#,##0.00"));
        data.Open();
        source.SetDataSet(&data);
        grid.SetDataSource(&source);
        // The order shown becomes AMOUNT, CODE, NAME, WHEN, NOTE, HIDDEN, COUNT. With logical
        // column 5 hidden, six cells remain per row and COUNT is the sixth, at index 5 in the
        // checks below.
        grid.horizontalHeader()->moveSection(2, 0);   // Valor first
        grid.setColumnHidden(5, true);
    }
    // The default locale and the format settings belong to the whole process, so they are put back
    // for the tests that run afterwards.
    ~GridExportTest() override
    {
        QLocale::setDefault(saved);
        rtl::formatSettings() = savedFormats;
    }

    // As the host at its start: the locale, and the short date format taken from it.
    static void useLocale(const QLocale& locale)
    {
        // Both settings have to change together: the default locale does not by itself update the
        // short date format kept in the format settings.
        QLocale::setDefault(locale);
        rtl::formatSettings().shortDateFormat = locale.dateFormat(QLocale::ShortFormat);
    }

    // A non-fatal check is used because the fatal ones return without a value and compile only in
    // void functions.
    QByteArray csv()
    {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        EXPECT_TRUE(kit::writeCsv(grid, out));
        return out.data();
    }

    // A default-constructed QLocale takes the default of that moment, and the format settings are
    // copied likewise. Both are captured while the fixture is built, before a test calls
    // useLocale.
    QLocale saved;
    rtl::FormatSettings savedFormats = rtl::formatSettings();
    testing_support::MemoryServer server;
    testing_support::MemoryDataSet data;
    dataset::DataSource source;
    // Declared last and so destroyed first, while the source and the data set it is attached to
    // still exist.
    TZelvarDBgrid grid;
};

struct LocaleCase {
    QLocale locale;
    char separator;
    int officeLanguage;   // the CSV filter's language, as LibreOffice numbers them
};

// Colombian Spanish writes decimals with a comma, so its fields are separated by semicolons; the
// English file can use the comma.
const LocaleCase locales[] = {
    {QLocale(QLocale::English, QLocale::UnitedStates), ',', 1033},
    {QLocale(QLocale::Spanish, QLocale::Colombia), ';', 9226},
};

TEST_F(GridExportTest, CsvIsWrittenForTheLocalesSpreadsheet)
{
    for (const LocaleCase& c : locales) {
        SCOPED_TRACE(c.locale.name().toStdString());
        useLocale(c.locale);
        const QByteArray written = csv();
        ASSERT_TRUE(written.startsWith("\xEF\xBB\xBF"));
        // No value in these rows holds a line feed, so splitting on it gives whole records, each
        // still ending in its carriage return.
        const QList<QByteArray> lines = written.mid(3).split('\n');
        ASSERT_EQ(lines.size(), 4);   // titles, two rows, the empty rest after the last line break
        const QByteArray sep(1, c.separator);
        EXPECT_EQ(lines[0], "\"Valor\"" + sep + "\"Código\"" + sep + "\"Nombre\"" + sep + "\"Fecha\"" + sep
                                + "\"Nota\"" + sep + "\"Cuenta\"\r");
        // The carriage return is dropped before the split. A plain split works for this row only
        // because none of its values contains the separator. The second row's name has a comma, so
        // that row is checked by searching for whole fields.
        const QList<QByteArray> first = lines[1].chopped(1).split(c.separator);
        ASSERT_EQ(first.size(), 6);
        const QByteArray decimal = c.locale.decimalPoint().toUtf8();
        EXPECT_EQ(first[0], "123456789012" + decimal + "34") << "no thousands separators";
        EXPECT_EQ(first[1], "\"00123\"") << "a code stays a quoted text with its zeros";
        EXPECT_EQ(first[2], "\"ANA MARIA\"") << "the padding is trimmed";
        // The year must be written with four digits, even where the locale's short date has two.
        EXPECT_TRUE(first[3].contains("2024")) << first[3].toStdString();
        EXPECT_EQ(first[4], "\"'=1+1\"") << "a formula-looking text is neutralised";
        EXPECT_EQ(first[5], "7");
        // The leading minus belongs to a number, so this cell gets neither quotes nor an
        // apostrophe, unlike the texts starting with = or @. The display format's two decimals are
        // kept: -1234.5 becomes -1234.50, or -1234,50 in Spanish.
        EXPECT_TRUE(lines[2].startsWith("-1234" + decimal + "50" + sep));
        EXPECT_TRUE(lines[2].contains(sep + "\"Peña, \"\"José\"\"\"" + sep)) << lines[2].toStdString();
        EXPECT_TRUE(lines[2].contains(" 13:45:10" + sep)) << "a time of day is kept";
        EXPECT_TRUE(lines[2].contains(sep + "\"'@SUM(A1)\"" + sep));
        EXPECT_TRUE(lines[2].endsWith(sep + "\r")) << "an empty number stays empty";
    }
}

// What a spreadsheet must make of the two rows, whichever the file and the locale.
void expectTypedCells(const QList<QList<OfficeCell>>& sheet, const std::string& what)
{
    // The trace names the file being checked. The fatal checks below leave only this function, so
    // the calling test goes on with its next file.
    SCOPED_TRACE(what);
    ASSERT_EQ(sheet.size(), 3);
    ASSERT_GE(sheet[1].size(), 6);
    // The second row may have one cell fewer, because its last one is empty and need not be
    // reported.
    ASSERT_GE(sheet[2].size(), 5);
    EXPECT_EQ(sheet[0][0].text, QStringLiteral("Valor"));
    EXPECT_EQ(sheet[0][2].text, QStringLiteral("Nombre"));
    // Type and value are compared instead of the displayed text, since the text of a number
    // depends on the locale and the value does not.
    EXPECT_EQ(sheet[1][0].type, QStringLiteral("float"));
    EXPECT_DOUBLE_EQ(sheet[1][0].value.toDouble(), 123456789012.34);
    EXPECT_EQ(sheet[2][0].type, QStringLiteral("float"));
    EXPECT_DOUBLE_EQ(sheet[2][0].value.toDouble(), -1234.5);
    EXPECT_EQ(sheet[1][1].type, QStringLiteral("string"));
    EXPECT_EQ(sheet[1][1].text, QStringLiteral("00123"));
    EXPECT_EQ(sheet[1][2].text, QStringLiteral("ANA MARIA"));
    EXPECT_EQ(sheet[2][2].text, QStringLiteral("Peña, \"José\""));
    EXPECT_EQ(sheet[1][3].type, QStringLiteral("date"));
    // Only the start is compared, so a midnight date passes with or without a time part.
    EXPECT_TRUE(sheet[1][3].value.startsWith(QStringLiteral("2024-09-30"))) << sheet[1][3].value.toStdString();
    EXPECT_EQ(sheet[2][3].type, QStringLiteral("date"));
    EXPECT_EQ(sheet[2][3].value, QStringLiteral("2024-01-05T13:45:10"));
    EXPECT_EQ(sheet[1][4].type, QStringLiteral("string")) << "not run as a formula";
    // The CSV puts an apostrophe before the formula-looking text, so only the end is compared and
    // both forms pass.
    EXPECT_TRUE(sheet[1][4].text.endsWith(QStringLiteral("=1+1"))) << sheet[1][4].text.toStdString();
    EXPECT_EQ(sheet[1][5].type, QStringLiteral("float"));
    EXPECT_EQ(sheet[1][5].value, QStringLiteral("7"));
}

// Each locale gets a CSV and a workbook of the same grid. The CSV is converted at once, because
// its import filter depends on the locale; the workbooks are collected and converted together
// afterwards without a filter.
TEST_F(GridExportTest, ASpreadsheetReadsNumbersDatesCodesAndTextsUnderEnglishAndSpanish)
{
    QTemporaryDir folder;
    QStringList workbooks;
    for (const LocaleCase& c : locales) {
        useLocale(c.locale);
        const QString name = c.locale.name();
        // The locale's name is part of the file name, so the second round does not overwrite the
        // first round's files.
        const QString csvPath = folder.filePath(QStringLiteral("csv-%1.csv").arg(name));
        workbooks << folder.filePath(QStringLiteral("xlsx-%1.xlsx").arg(name));
        ASSERT_TRUE(kit::exportGrid(grid, csvPath));
        ASSERT_TRUE(kit::exportGrid(grid, workbooks.last()));
        // Separator, quote, UTF-8, from line 1, the locale's language, quoted fields as text.
        const QString filter = QStringLiteral("CSV:%1,34,76,1,,%2,true").arg(int(c.separator)).arg(c.officeLanguage);
        const QStringList read = testing_support::officeConvert({csvPath}, QStringLiteral("fods"), folder.path(), filter);
        // Asserted before the first path is taken, as an empty list has none.
        ASSERT_EQ(read.size(), 1);
        expectTypedCells(testing_support::readFlatSheet(read.first()), "CSV " + name.toStdString());
    }
    const QStringList read = testing_support::officeConvert(workbooks, QStringLiteral("fods"), folder.path());
    ASSERT_EQ(read.size(), 2);
    for (const QString& path : read)
        expectTypedCells(testing_support::readFlatSheet(path), path.toStdString());
}

// The workbook printed by LibreOffice Calc shows what a clerk sees on its
// sheet: the widest amount whole (a column too narrow prints "###"), and
// every line of a text of several.
TEST_F(GridExportTest, CalcShowsTheWidestAmountAndEveryLineOfAText)
{
    useLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    auto& rows = server.providers[QStringLiteral("DtsPPrueba")].rows;
    rows[1][4] = QStringLiteral("primera línea\nsegunda línea");
    rows[1][2] = -99999999999.99;
    data.Close();
    data.Open();
    grid.setColumnWidth(2, 30);   // narrower on the screen than its amounts
    QTemporaryDir folder;
    const QString workbook = folder.filePath(QStringLiteral("libro.xlsx"));
    ASSERT_TRUE(kit::exportGrid(grid, workbook));
    const QStringList printed = testing_support::officeConvert({workbook}, QStringLiteral("pdf"), folder.path());
    ASSERT_EQ(printed.size(), 1);
    const QString text = QString::fromUtf8(testing_support::toolOutput(QStringLiteral("pdftotext"), {printed.first(), QStringLiteral("-")}));
    EXPECT_FALSE(text.contains(QStringLiteral("###"))) << text.toStdString();
    for (const char* shown : {"123,456,789,012.34", "-99,999,999,999.99", "primera línea", "segunda línea"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
}

// The workbook says what it is: LibreOffice reads its title, user, company
// and selection, its properties name this program as the application, and its sheet bears the title as far as a sheet's name may
// (31 characters, none of []:*?/\).
TEST_F(GridExportTest, TheWorkbookNamesItsTitleUserCompanyAndSelection)
{
    QTemporaryDir folder;
    const QString workbook = folder.filePath(QStringLiteral("libro.xlsx"));
    const kit::GridDocument document{QStringLiteral("Movimientos [3]: Señal/Andina? del año completo 2024"), QStringLiteral("JOSÉ"),
                                     QStringLiteral("Compañía Andina de Señales"), QStringLiteral("Movimientos con NAT_TRAN = 'C'.")};
    ASSERT_TRUE(kit::exportGrid(grid, workbook, {}, document));
    const QStringList read = testing_support::officeConvert({workbook}, QStringLiteral("fods"), folder.path());
    ASSERT_EQ(read.size(), 1);
    QFile file(read.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString flat = QString::fromUtf8(file.readAll());
    for (const QString& expected : {QStringLiteral("<dc:title>Movimientos [3]: Señal/Andina? del año completo 2024</dc:title>"),
                                    QStringLiteral("<meta:initial-creator>JOSÉ</meta:initial-creator>"),
                                    QStringLiteral("Compañía Andina de Señales"), QStringLiteral("ZelvaR Gestión Humana y Nómina"),
                                    QStringLiteral("Movimientos con NAT_TRAN = &apos;C&apos;."),
                                    QStringLiteral("table:name=\"Movimientos 3 Señal Andina del\"")})
        EXPECT_TRUE(flat.contains(expected)) << expected.toStdString();
    // The workbook's application is this program, not the library's spreadsheet.
    const QString properties =
        QString::fromUtf8(testing_support::toolOutput(QStringLiteral("unzip"), {QStringLiteral("-p"), workbook, QStringLiteral("docProps/app.xml")}));
    EXPECT_TRUE(properties.contains(QStringLiteral("<Application>ZelvaR Gestión Humana y Nómina</Application>"))) << properties.toStdString();
    EXPECT_FALSE(properties.contains(QStringLiteral("Excel"))) << properties.toStdString();
}

TEST_F(GridExportTest, AnExportCancelledOrOfAnotherFormatLeavesNoFile)
{
    QTemporaryDir folder;
    for (const char* name : {"cancelled.csv", "cancelled.xlsx"}) {
        const QString path = folder.filePath(QLatin1String(name));
        // A progress callback returning false stops the export, which reports it by returning
        // false and not by throwing.
        EXPECT_FALSE(kit::exportGrid(grid, path, [](int, int) { return false; }));
        EXPECT_FALSE(QFile::exists(path)) << name;
    }
    // The format follows from the file's suffix. One that is not supported throws, and must do so
    // without leaving a file behind.
    const QString other = folder.filePath(QStringLiteral("grid.ods"));
    EXPECT_ANY_THROW(kit::exportGrid(grid, other));
    EXPECT_FALSE(QFile::exists(other));
}

} // namespace
