// The host's headless report and export reach the movements only through the
// clerk's session of the module it started through the exports: the screen
// and its widgets are never shown, and the files hold the filtered movements.

#include "host/HeadlessReport.h"

#include "framework/kit/GridExport.h"

#include "host/HostOptions.h"
#include "host/ModuleLoader.h"
#include "platform/report/PageExporter.h"
#include "platform/report/ReportExport.h"
#include "platform/rtl/Exception.h"
#include "tests/platform/appserver/ServerTestSupport.h"
#include "tests/support/OfficeConvert.h"
#include "tests/support/ToolOutput.h"

#include <QApplication>
#include <QEvent>
#include <QRegularExpression>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Counts every widget that is shown while it is installed.
class ShowWatch : public QObject {
public:
    // A filter on the application object sees events before their receivers do, whichever widget
    // they are for, so the QApplication must exist before a ShowWatch is made.
    ShowWatch() { qApp->installEventFilter(this); }
    ~ShowWatch() override { qApp->removeEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Window objects that are not widgets get Show events too; isWidgetType() leaves them out.
        // A widget without an object name is still listed, as " (QWidget)" for example.
        if (event->type() == QEvent::Show && watched->isWidgetType())
            shown << watched->objectName() + QStringLiteral(" (") + QLatin1String(watched->metaObject()->className()) + u')';
        // False lets the event go on to its receiver, so watching does not alter what is shown.
        return false;
    }
};

class HeadlessReportTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The demo database is created before a test starts the module on it. Company "3" below
        // must stay equal to the COD_EMPR = 3 of movementRows, or the expected figures would
        // belong to another company.
        servertest::createDemo(database, 60);
        options.modulePath = QStringLiteral(CNMDMOVS_PATH);
        options.server = database;
        options.user = QStringLiteral("demo");
        options.company = QStringLiteral("3");
    }

    // The movements of company 3 with the nature, as another clerk reads them.
    QList<QVariantList> movementRows(const char* nature)
    {
        // Read through a connection opened here, so the expected rows do not come from the report
        // or export being tested. What open() returns lives until the end of the whole expression,
        // `.rows` included.
        return servertest::read(*servertest::open(database), QStringLiteral("DtsPNmDmovs"),
                                QStringLiteral("SELECT VAL_TRAN FROM NM_DMOVS WHERE COD_EMPR = 3 AND NAT_TRAN = '%1'")
                                    .arg(QLatin1String(nature)))
            .rows;
    }
    int movementsWithNature(const char* nature) { return int(movementRows(nature).size()); }

    // Must stay above `database`: members are initialised in order of declaration, and `database`
    // asks `dir` for its path.
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("demo.sqlite"));
    HostOptions options;
};

TEST_F(HeadlessReportTest, TheReportOfTheFilteredMovementsIsWrittenWithNoWidgetEverShown)
{
    const QString path = dir.filePath(QStringLiteral("movimientos.pdf"));
    const std::unique_ptr<report::PageExporter> file = report::makeExporter(path);
    // Installed before the module is loaded, so a widget shown while it starts or stops is caught
    // as well.
    ShowWatch watch;
    QWidget taskArea;   // never shown, as in the host's headless modes
    ModuleLoader module(options.modulePath);
    // winId() creates the native window without showing it. `taskArea` is declared before `module`
    // and so outlives it, which keeps the handle valid for as long as the module exists.
    module.start(HWND(taskArea.winId()), options, servertest::kPassword);
    // Belongs between start() and stop(): without a started module the call throws, as the last
    // test checks.
    writeMovementReport(QStringLiteral("NAT_TRAN = 'C'"), *file);
    module.stop();

    EXPECT_TRUE(watch.shown.isEmpty()) << watch.shown.join(u',').toStdString();
    // The final "-" sends the text to standard output, and -layout keeps a label and its figure on
    // the same line.
    const QString text = QString::fromUtf8(testing_support::toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}));
    const int credits = movementsWithNature("C");
    // Without credits the count below could pass as 0 = 0, and without debits a report that
    // ignored the filter would look right.
    ASSERT_GT(credits, 0);
    ASSERT_GT(movementsWithNature("D"), 0);
    EXPECT_EQ(text.count(QStringLiteral("Crédito")), credits);
    EXPECT_FALSE(text.contains(QStringLiteral("Débito")));
    const QRegularExpression summary(QStringLiteral("Número de Registros de Detalle:\\s+(\\d+)"));
    // captured(1) is empty when the summary line is missing, so that case fails here too.
    EXPECT_EQ(summary.match(text).captured(1), QString::number(credits));
}

// The grid's columns, read back by a spreadsheet: the titles the grid shows,
// one row per filtered movement, the amounts as numbers.
TEST_F(HeadlessReportTest, TheExportOfTheFilteredMovementsIsWrittenWithNoWidgetEverShown)
{
    // Credits must exist for the totals to mean something, and debits so that an ignored filter
    // shows up as extra rows.
    const QList<QVariantList> credits = movementRows("C");
    ASSERT_FALSE(credits.isEmpty());
    ASSERT_GT(movementsWithNature("D"), 0);
    double creditTotal = 0;
    for (const QVariantList& row : credits)
        creditTotal += row.first().toDouble();

    const QStringList paths = {dir.filePath(QStringLiteral("movimientos.xlsx")), dir.filePath(QStringLiteral("movimientos.csv"))};
    ShowWatch watch;
    QWidget taskArea;   // never shown, as in the host's headless modes
    ModuleLoader module(options.modulePath);
    module.start(HWND(taskArea.winId()), options, servertest::kPassword);
    // One started session serves both files. Each GridExportFile is destroyed at the end of its
    // turn, before the files are read back.
    for (const QString& path : paths) {
        kit::GridExportFile file(path);
        writeMovementGrid(QStringLiteral("NAT_TRAN = 'C'"), file);
    }
    module.stop();
    EXPECT_TRUE(watch.shown.isEmpty()) << watch.shown.join(u',').toStdString();

    QTemporaryDir read;
    // CSV as the clerk's locale writes it: ";" where the decimal is ",".
    const QString csvFilter = QStringLiteral("CSV:%1,34,76,1,,%2,true")
                                  .arg(QLocale().decimalPoint() == QStringLiteral(",") ? 59 : 44)
                                  .arg(QLocale().decimalPoint() == QStringLiteral(",") ? 9226 : 1033);
    const QStringList sheets = {testing_support::officeConvert({paths[0]}, QStringLiteral("fods"), read.path()).value(0),
                                testing_support::officeConvert({paths[1]}, QStringLiteral("fods"), read.path(), csvFilter).value(0)};
    for (const QString& sheetPath : sheets) {
        SCOPED_TRACE(sheetPath.toStdString());
        const QList<QList<testing_support::OfficeCell>> sheet = testing_support::readFlatSheet(sheetPath);
        // One row of titles plus one for each movement: 20 credits need 21 rows. Stopping here
        // also protects sheet.first() from an empty sheet.
        ASSERT_EQ(sheet.size(), credits.size() + 1);
        QStringList titles;
        for (const testing_support::OfficeCell& cell : sheet.first())
            titles << cell.text;
        // Columns are found by title, so their order is free. indexOf gives -1 for a missing
        // title, and the two assertions below stop the test before that is used as an index.
        const qsizetype amount = titles.indexOf(QStringLiteral("Valor"));
        const qsizetype nature = titles.indexOf(QStringLiteral("Naturaleza"));
        ASSERT_GE(amount, 0) << titles.join(u'|').toStdString();
        ASSERT_GE(nature, 0) << titles.join(u'|').toStdString();
        double total = 0;
        // Row 0 holds the titles.
        for (qsizetype row = 1; row < sheet.size(); ++row) {
            // The row must reach the further of the two columns: with indexes 4 and 7 it needs at
            // least 8 cells.
            ASSERT_GT(sheet[row].size(), std::max(amount, nature));
            // An amount exported as text would show the same digits but not have this type.
            EXPECT_EQ(sheet[row][amount].type, QStringLiteral("float"));
            EXPECT_EQ(sheet[row][nature].text, QStringLiteral("C"));
            total += sheet[row][amount].value.toDouble();
        }
        // Sums of doubles can differ in their last bits; the margin absorbs that, yet a total
        // wrong by 0.01 fails.
        EXPECT_NEAR(total, creditTotal, 0.005);
    }
}

// No ModuleLoader is created here, so both writers must throw even though their target files are
// ready.
TEST_F(HeadlessReportTest, WithoutAStartedModuleThereIsNoReportAndNothingIsWritten)
{
    const QString path = dir.filePath(QStringLiteral("nada.pdf"));
    const std::unique_ptr<report::PageExporter> file = report::makeExporter(path);
    EXPECT_THROW(writeMovementReport(QString(), *file), rtl::Exception);
    // size() is 0 for a missing file as well as an empty one, so the exporter may have created the
    // file but not filled it.
    EXPECT_FALSE(QFileInfo(path).size() > 0);
    const QString exportPath = dir.filePath(QStringLiteral("nada.csv"));
    kit::GridExportFile exportFile(exportPath);
    EXPECT_THROW(writeMovementGrid(QString(), exportFile), rtl::Exception);
    // Stricter than for the report: the file must not exist at all, although `exportFile` has been
    // constructed and is still alive.
    EXPECT_FALSE(QFile::exists(exportPath));
}

} // namespace
