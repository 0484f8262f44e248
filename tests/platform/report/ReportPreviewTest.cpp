// The preview window: zoom at start and the fits, the navigator, finding a
// text across pages, exporting from the prepared pages, and a print dialog
// that writes no file.
#include "SampleReport.h"

#include "platform/report/ReportPreview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;
using report::testing::SampleReport;

TEST(ReportPreview, StartsAtZoomOneOnTheFirstPageAndNavigates)
{
    SampleReport sample(12);   // three pages
    ReportPreview preview(sample.report);
    EXPECT_EQ(preview.pageCount(), 3);
    EXPECT_EQ(preview.currentPage(), 1);
    EXPECT_DOUBLE_EQ(preview.zoom(), 1.0);

    preview.showPage(3);
    EXPECT_EQ(preview.currentPage(), 3);
    preview.showPage(4);   // past the end stays
    EXPECT_EQ(preview.currentPage(), 3);
    preview.showPage(0);
    EXPECT_EQ(preview.currentPage(), 3);
}

TEST(ReportPreview, FitWidthAndFitPageFollowTheWindow)
{
    SampleReport sample(1);
    ReportPreview preview(sample.report);
    preview.resize(1000, 600);
    preview.show();
    preview.setFit(ReportPreview::Fit::Width);
    const qreal widthZoom = preview.zoom();
    preview.setFit(ReportPreview::Fit::Page);
    const qreal pageZoom = preview.zoom();
    EXPECT_GT(widthZoom, pageZoom);   // a portrait page in a wide window
    preview.resize(500, 600);
    preview.setFit(ReportPreview::Fit::Width);
    EXPECT_LT(preview.zoom(), widthZoom);
}

TEST(ReportPreview, FindGoesToEachMatchInTurnAndWrapsAround)
{
    SampleReport sample(12);
    ReportPreview preview(sample.report);
    ASSERT_TRUE(preview.find(QStringLiteral("muñoz peña 7")));   // the third band of page two
    EXPECT_EQ(preview.currentPage(), 2);
    ASSERT_TRUE(preview.find(QStringLiteral("Página: 3")));
    EXPECT_EQ(preview.currentPage(), 3);
    ASSERT_TRUE(preview.find(QStringLiteral("Página: 1")));      // wraps to the start
    EXPECT_EQ(preview.currentPage(), 1);
    EXPECT_FALSE(preview.find(QStringLiteral("no está en el reporte")));
}

TEST(ReportPreview, ExportsThePreparedPages)
{
    QTemporaryDir dir;
    SampleReport sample(7);
    ReportPreview preview(sample.report);
    const QString path = dir.filePath(QStringLiteral("vista.pdf"));
    ASSERT_TRUE(preview.exportTo(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
}

// Preparing long enough to show its progress: cancelled there, the preview
// has nothing to show, the report nothing held and the cursor is the usual one.
TEST(ReportPreview, CancellingThePreparingLeavesNothingToShow)
{
    SampleReport sample(40000);
    bool cancelled = false;
    QTimer cancel;
    cancel.setInterval(50);
    QObject::connect(&cancel, &QTimer::timeout, [&cancelled] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(widget); progress && progress->isVisible()) {
                EXPECT_EQ(progress->labelText().left(21), QStringLiteral("Preparando el reporte"));
                EXPECT_NE(QApplication::overrideCursor(), nullptr) << "the wait cursor while preparing";
                progress->cancel();
                cancelled = true;
            }
    });
    cancel.start();
    ReportPreview preview(sample.report);
    ASSERT_TRUE(cancelled) << "the progress showed";
    EXPECT_FALSE(preview.prepared());
    EXPECT_EQ(preview.pageCount(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(sample.report.prepareProgress()) << "the preview's progress is not left on the report";
}

// Printing to a file would write the PDF wherever the clerk types, through a
// link there and with the umask's permissions: the print dialog offers only
// printers, and the export makes the PDF.
TEST(ReportPreview, ThePrintDialogOffersNoPrintingToAFile)
{
    SampleReport sample(3);
    ReportPreview preview(sample.report);
    QStringList choices;
    bool shown = false;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QPrintDialog*>(widget); dialog && dialog->isVisible()) {
                shown = true;
                for (const QComboBox* box : dialog->findChildren<QComboBox*>())
                    for (int i = 0; i < box->count(); ++i)
                        choices << box->itemText(i);
                dialog->reject();
            }
    });
    answer.start();
    QAction* print = nullptr;
    for (QAction* action : preview.findChildren<QAction*>())
        if (action->text() == u"Imprimir")
            print = action;
    ASSERT_NE(print, nullptr);
    print->trigger();
    answer.stop();
    ASSERT_TRUE(shown) << "the print dialog showed";
    EXPECT_FALSE(choices.join(u'|').contains(QStringLiteral("(PDF)"))) << choices.join(u'|').toStdString();
}
