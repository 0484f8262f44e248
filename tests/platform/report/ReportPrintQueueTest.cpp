// Printing reaches a real print system: a private CUPS scheduler with a PDF
// queue, the preview's print button, its print dialog accepted on that queue,
// and what the queue wrote read back against the report's own PDF.
#include "SampleReport.h"
#include "tests/support/CupsInstance.h"
#include "tests/support/PdfWords.h"
#include "tests/support/ToolOutput.h"

#include "platform/report/ReportPreview.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace report;
using report::testing::SampleReport;

namespace {

constexpr int jobTimeoutMs = 60000;
const QString queue = QStringLiteral("Reportes");

QString pageText(const QString& path, int page)
{
    const QString number = QString::number(page);
    return QString::fromUtf8(testing_support::toolOutput(
        QStringLiteral("pdftotext"), {QStringLiteral("-f"), number, QStringLiteral("-l"), number, path, QStringLiteral("-")}));
}

QAction* printButton(ReportPreview& preview)
{
    for (QAction* action : preview.findChildren<QAction*>())
        if (action->text() == u"Imprimir")
            return action;
    return nullptr;
}

} // namespace

TEST(ReportPrintQueue, TheReportPrintedFromThePreviewArrivesWholeInTheQueue)
{
    CupsInstance cups;
    if (const QString reason = cups.start(); !reason.isEmpty())
        GTEST_SKIP() << "cupsd cannot be started on this machine: " << reason.toStdString();
    ASSERT_EQ(cups.addPdfQueue(queue), QString());
    // Qt's printing asks the scheduler CUPS_SERVER names, from the first printer on.
    qputenv("CUPS_SERVER", cups.server().toLocal8Bit());
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");

    QTemporaryDir dir;
    SampleReport sample(3 * SampleReport::bandsPerPage + 1);   // four pages, the summary on the last
    ReportPreview preview(sample.report);
    const QString own = dir.filePath(QStringLiteral("reporte.pdf"));
    ASSERT_TRUE(preview.exportTo(own));

    QString chosenPrinter;
    QTimer acceptDialog;
    acceptDialog.setInterval(20);
    QObject::connect(&acceptDialog, &QTimer::timeout, [&chosenPrinter] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QPrintDialog*>(widget); dialog && dialog->isVisible()) {
                chosenPrinter = dialog->printer()->printerName();
                dialog->accept();
            }
    });
    acceptDialog.start();
    QAction* print = printButton(preview);
    ASSERT_NE(print, nullptr);
    print->trigger();
    acceptDialog.stop();
    ASSERT_EQ(chosenPrinter, queue) << "the dialog showed, on the scheduler's default queue";

    ASSERT_EQ(cups.waitForJobs(jobTimeoutMs), QString());
    EXPECT_EQ(cups.completedJobs().size(), 1) << cups.completedJobs().join('\n').toStdString();
    const QString printed = cups.outputOf(queue);
    ASSERT_TRUE(QFile::exists(printed)) << cups.logTail().toStdString();

    const int pages = testing_support::pdfPageCount(own);
    ASSERT_EQ(pages, 4);
    EXPECT_EQ(testing_support::pdfPageCount(printed), pages);
    for (const int page : {1, pages}) {
        const QString expected = pageText(own, page);
        EXPECT_TRUE(expected.contains(QStringLiteral("Página: %1 de %2").arg(page).arg(pages)));
        EXPECT_EQ(pageText(printed, page).toStdString(), expected.toStdString()) << "page " << page;
        // Where each word stands and how wide it is: a page drawn at another
        // resolution than the layout's sets its texts wider than their frames.
        const std::vector<testing_support::PdfWord> ownWords = testing_support::pdfWords(own, page);
        const std::vector<testing_support::PdfWord> printedWords = testing_support::pdfWords(printed, page);
        ASSERT_EQ(printedWords.size(), ownWords.size()) << "page " << page;
        for (size_t i = 0; i < ownWords.size(); ++i) {
            const QRectF a = printedWords[i].boxMm, b = ownWords[i].boxMm;
            EXPECT_LT(std::max({std::abs(a.left() - b.left()), std::abs(a.right() - b.right()), std::abs(a.top() - b.top()),
                                std::abs(a.bottom() - b.bottom())}),
                      0.05)
                << ownWords[i].text.toStdString() << " on page " << page;
        }
    }
    EXPECT_TRUE(pageText(printed, pages).contains(QStringLiteral("Número de Registros de Detalle:")));
}
