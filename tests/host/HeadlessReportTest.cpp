// The host's headless report reaches the movements only through the clerk's
// session of the module it started through the exports: the screen and its
// widgets are never shown, and the file holds the filtered movements.

#include "host/HeadlessReport.h"

#include "host/HostOptions.h"
#include "host/ModuleLoader.h"
#include "platform/report/PageExporter.h"
#include "platform/report/ReportExport.h"
#include "platform/rtl/Exception.h"
#include "tests/platform/appserver/ServerTestSupport.h"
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
    ShowWatch() { qApp->installEventFilter(this); }
    ~ShowWatch() override { qApp->removeEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            shown << watched->objectName() + QStringLiteral(" (") + QLatin1String(watched->metaObject()->className()) + u')';
        return false;
    }
};

class HeadlessReportTest : public testing::Test {
protected:
    void SetUp() override
    {
        servertest::createDemo(database, 60);
        options.modulePath = QStringLiteral(CNMDMOVS_PATH);
        options.server = database;
        options.user = QStringLiteral("demo");
        options.company = QStringLiteral("3");
    }

    // How many movements of company 3 another clerk reads with the nature.
    int movementsWithNature(const char* nature)
    {
        return int(servertest::read(*servertest::open(database), QStringLiteral("DtsPNmDmovs"),
                                    QStringLiteral("SELECT * FROM NM_DMOVS WHERE COD_EMPR = 3 AND NAT_TRAN = '%1'")
                                        .arg(QLatin1String(nature)))
                       .rows.size());
    }

    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("demo.sqlite"));
    HostOptions options;
};

TEST_F(HeadlessReportTest, TheReportOfTheFilteredMovementsIsWrittenWithNoWidgetEverShown)
{
    const QString path = dir.filePath(QStringLiteral("movimientos.pdf"));
    const std::unique_ptr<report::PageExporter> file = report::makeExporter(path);
    ShowWatch watch;
    QWidget taskArea;   // never shown, as in the host's headless modes
    ModuleLoader module(options.modulePath);
    module.start(HWND(taskArea.winId()), options, servertest::kPassword);
    writeMovementReport(QStringLiteral("NAT_TRAN = 'C'"), *file);
    module.stop();

    EXPECT_TRUE(watch.shown.isEmpty()) << watch.shown.join(u',').toStdString();
    const QString text = QString::fromUtf8(testing_support::toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}));
    const int credits = movementsWithNature("C");
    ASSERT_GT(credits, 0);
    ASSERT_GT(movementsWithNature("D"), 0);
    EXPECT_EQ(text.count(QStringLiteral("Crédito")), credits);
    EXPECT_FALSE(text.contains(QStringLiteral("Débito")));
    const QRegularExpression summary(QStringLiteral("Número de Registros de Detalle:\\s+(\\d+)"));
    EXPECT_EQ(summary.match(text).captured(1), QString::number(credits));
}

TEST_F(HeadlessReportTest, WithoutAStartedModuleThereIsNoReportAndNothingIsWritten)
{
    const QString path = dir.filePath(QStringLiteral("nada.pdf"));
    const std::unique_ptr<report::PageExporter> file = report::makeExporter(path);
    EXPECT_THROW(writeMovementReport(QString(), *file), rtl::Exception);
    EXPECT_FALSE(QFileInfo(path).size() > 0);
}

} // namespace
