// Printing reaches a real print system: a private CUPS scheduler with a PDF
// queue, the preview's print button, its print dialog accepted on that queue,
// and what the queue wrote read back against the report's own PDF. One
// scheduler serves every test: the first printer a process looks at fixes
// which scheduler it asks.
#include "PrintQueueSteps.h"
#include "SampleReport.h"
#include "tests/support/CupsInstance.h"
#include "tests/support/PdfWords.h"

#include "platform/report/PageSetupDialog.h"
#include "platform/report/ReportPreview.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace report;
using print_steps::DialogAnswer;
using print_steps::previewButton;
using report::testing::SampleReport;

namespace {

constexpr int jobTimeoutMs = 60000;
const QString queue = QStringLiteral("Reportes");
const QString footer = QStringLiteral("ZelvaR: ");

class ReportPrintQueue : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        cups_ = std::make_unique<CupsInstance>();
        skipReason_ = cups_->start();
        if (!skipReason_.isEmpty())
            return;
        ASSERT_EQ(cups_->addPdfQueue(queue), QString());
        // Qt's printing asks the scheduler CUPS_SERVER names, from the first printer on.
        qputenv("CUPS_SERVER", cups_->server().toLocal8Bit());
        qunsetenv("PRINTER");
        qunsetenv("LPDEST");
    }
    static void TearDownTestSuite() { cups_.reset(); }

    void SetUp() override
    {
        if (!skipReason_.isEmpty())
            GTEST_SKIP() << "cupsd cannot be started on this machine: " << skipReason_.toStdString();
    }

    // Prints from the preview's button, the print dialog accepted as it
    // opens; the printed file, once the scheduler finished the job.
    QString printFromPreview(ReportPreview& preview)
    {
        const int jobsBefore = int(cups_->completedJobs().size());
        QString chosenPrinter;
        {
            DialogAnswer<QPrintDialog> accept([&chosenPrinter](QPrintDialog& dialog) {
                chosenPrinter = dialog.printer()->printerName();
                dialog.accept();
            });
            QAction* print = previewButton(preview, QStringLiteral("Imprimir"));
            EXPECT_NE(print, nullptr);
            if (print)
                print->trigger();
        }
        EXPECT_EQ(chosenPrinter, queue) << "the dialog showed, on the scheduler's default queue";
        EXPECT_EQ(cups_->waitForJobs(jobTimeoutMs), QString());
        job_ = int(cups_->completedJobs().size());
        EXPECT_EQ(job_, jobsBefore + 1) << cups_->completedJobs().join('\n').toStdString();
        const QString printed = cups_->outputOf(queue);
        EXPECT_TRUE(QFile::exists(printed)) << cups_->logTail().toStdString();
        return printed;
    }

    // Opens the page setup, lets change do what the clerk does, accepts.
    static void setUpPage(ReportPreview& preview, const std::function<void(PageSetupDialog&)>& change)
    {
        bool shown = false;
        DialogAnswer<PageSetupDialog> answer([&](PageSetupDialog& dialog) {
            shown = true;
            change(dialog);
            dialog.accept();
        });
        QAction* setup = previewButton(preview, QStringLiteral("Configurar página"));
        ASSERT_NE(setup, nullptr);
        setup->trigger();
        EXPECT_TRUE(shown);
    }

    static std::unique_ptr<CupsInstance> cups_;
    static QString skipReason_;
    int job_ = 0;   // the last job printed, from 1
};

std::unique_ptr<CupsInstance> ReportPrintQueue::cups_;
QString ReportPrintQueue::skipReason_;

} // namespace

TEST_F(ReportPrintQueue, TheReportPrintedFromThePreviewArrivesWholeInTheQueue)
{
    QTemporaryDir dir;
    SampleReport sample(3 * SampleReport::bandsPerPage + 1);   // four pages, the summary on the last
    ReportPreview preview(sample.report);
    const QString own = dir.filePath(QStringLiteral("reporte.pdf"));
    ASSERT_TRUE(preview.exportTo(own));
    ASSERT_EQ(testing_support::pdfPageCount(own), 4);

    print_steps::expectSamePages(printFromPreview(preview), own, footer);
    EXPECT_EQ(cups_->jobAttributes(job_).value(QStringLiteral("media")), QStringLiteral("Letter"));
    EXPECT_EQ(cups_->jobAttributes(job_).value(QStringLiteral("job-name")), sample.report.documentInfo().title);
}

// The queue's default paper is Letter: the job asks for the paper the
// preview shows, and what prints is the PDF the preview exports.
TEST_F(ReportPrintQueue, APaperChosenInThePageSetupIsThePaperPrintedOn)
{
    QTemporaryDir dir;
    SampleReport sample(2 * SampleReport::bandsPerPage + 2);
    ReportPreview preview(sample.report);
    setUpPage(preview, [](PageSetupDialog& dialog) {
        auto* paper = dialog.findChild<QComboBox*>(QStringLiteral("Papel"));
        ASSERT_NE(paper, nullptr);
        const int a4 = paper->findText(QStringLiteral("A4"), Qt::MatchStartsWith);
        ASSERT_GE(a4, 0);
        paper->setCurrentIndex(a4);
    });
    EXPECT_NEAR(sample.report.definition().page.sizeMm.width(), 210, 0.01);
    EXPECT_NEAR(sample.report.definition().page.sizeMm.height(), 297, 0.01);
    const QString own = dir.filePath(QStringLiteral("a4.pdf"));
    ASSERT_TRUE(preview.exportTo(own));

    print_steps::expectSamePages(printFromPreview(preview), own, footer);
    EXPECT_EQ(cups_->jobAttributes(job_).value(QStringLiteral("media")), QStringLiteral("A4"));
}

// Opened, the dialog shows the report's page; accepted as it is, the report
// prints and exports as it did before.
TEST_F(ReportPrintQueue, ThePageSetupAcceptedUnchangedLeavesThePagesAsTheyWere)
{
    QTemporaryDir dir;
    SampleReport sample(SampleReport::bandsPerPage + 1);
    sample.report.definition().page.marginsMm = {12.7, 10, 8.5, 10};
    const PageSettings designed = sample.report.definition().page;
    ReportPreview preview(sample.report);
    const QString before = dir.filePath(QStringLiteral("antes.pdf"));
    ASSERT_TRUE(preview.exportTo(before));

    setUpPage(preview, [](PageSetupDialog& dialog) {
        const struct {
            const char* box;
            double value;
        } shown[] = {{"MargenIzquierdo", 12.7}, {"MargenSuperior", 10}, {"MargenDerecho", 8.5}, {"MargenInferior", 10}};
        for (const auto& margin : shown) {
            auto* box = dialog.findChild<QDoubleSpinBox*>(QString::fromLatin1(margin.box));
            ASSERT_NE(box, nullptr) << margin.box;
            EXPECT_DOUBLE_EQ(box->value(), margin.value) << margin.box;
        }
        auto* paper = dialog.findChild<QComboBox*>(QStringLiteral("Papel"));
        ASSERT_NE(paper, nullptr);
        EXPECT_TRUE(paper->currentText().startsWith(QStringLiteral("Carta"))) << paper->currentText().toStdString();
    });
    const PageSettings& after = sample.report.definition().page;
    EXPECT_EQ(after.sizeMm, designed.sizeMm);
    EXPECT_EQ(after.landscape, designed.landscape);
    EXPECT_EQ(after.marginsMm, designed.marginsMm);

    const QString exported = dir.filePath(QStringLiteral("despues.pdf"));
    ASSERT_TRUE(preview.exportTo(exported));
    print_steps::expectSamePages(exported, before, footer);
    print_steps::expectSamePages(printFromPreview(preview), before, footer);
}
