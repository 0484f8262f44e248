// The preview window: zoom at start and the fits, the navigator, finding a
// text across pages, exporting from the prepared pages as a clerk does,
// through the export menu and its save dialog, and a print dialog that
// writes no file.
#include "SampleReport.h"

#include "platform/report/BmpExporter.h"
#include "platform/report/ReportPreview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QFile>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QStyle>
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

// The search box shows its whole hint, at the preview's own size and at 800x600.
TEST(ReportPreview, TheSearchHintIsNotCut)
{
    SampleReport sample(1);
    ReportPreview preview(sample.report);
    preview.show();
    auto* find = preview.findChild<QLineEdit*>();
    ASSERT_NE(find, nullptr);
    ASSERT_FALSE(find->placeholderText().isEmpty());
    for (const QSize size : {preview.size(), QSize(800, 600)}) {
        preview.resize(size);
        QApplication::processEvents();
        // Inside its frame the edit keeps 2 pixels each side of its text.
        const int textRoom = find->width() - 2 * find->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 4;
        EXPECT_GE(textRoom, find->fontMetrics().horizontalAdvance(find->placeholderText())) << size.width() << "x" << size.height();
    }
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

// A name too long for its frame wraps: at a blank, or, for one long word
// such as an address, between letters. Either is found as it is stored.
TEST(ReportPreview, FindFindsATextAcrossTheBreaksOfItsWrappedLines)
{
    SampleReport sample(1);
    sample.movements.append({QStringLiteral("1001"), QStringLiteral("juan.perez.restrepo.gomez@confeccionesandinas.com.co"), 1.0,
                             QStringLiteral("D")});
    sample.movements.append({QStringLiteral("1002"),
                             QStringLiteral("ANA MARIA DE LAS MERCEDES RESTREPO GOMEZ DE LA SANTISIMA TRINIDAD"), 2.0,
                             QStringLiteral("C")});
    ReportPreview preview(sample.report);
    ASSERT_EQ(preview.pageCount(), 1);
    for (const char* wanted : {"juan.perez.restrepo.gomez@confeccionesandinas.com.co", "restrepo.gomez@confecciones",
                               "ANA MARIA DE LAS MERCEDES RESTREPO GOMEZ DE LA SANTISIMA TRINIDAD", "gomez de la santisima"}) {
        preview.showPage(1);
        EXPECT_TRUE(preview.find(QString::fromLatin1(wanted))) << wanted;
    }
    EXPECT_FALSE(preview.find(QStringLiteral("juan.perez.restrepo.gomez@confeccionesandinas.com.co.uk")));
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

namespace {

QAction* exportAction(ReportPreview& preview, const QString& caption)
{
    for (QMenu* menu : preview.findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            if (action->text() == caption)
                return action;
    return nullptr;
}

} // namespace

// A clerk names the file without its suffix: the file gets the format's.
// The dialog proposes the report's own name for the file.
TEST(ReportPreview, ExportingToABareNameAddsTheFormatsSuffix)
{
    QTemporaryDir dir;
    SampleReport sample(2);
    sample.report.setDocumentInfo([] { return DocumentInfo{QStringLiteral("Movimientos"), {}, {}, QStringLiteral("movimientos-3-2027-01-03")}; });
    ReportPreview preview(sample.report);
    for (const auto& [caption, suffix] : {std::pair{"Archivo PDF", "pdf"}, std::pair{"Archivo RTF", "rtf"}, std::pair{"Imagen BMP", "bmp"}}) {
        SCOPED_TRACE(caption);
        QString proposed;
        QTimer answer;
        answer.setInterval(20);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
                    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    ASSERT_NE(name, nullptr);
                    proposed = name->text();
                    dialog->setDirectory(dir.path());
                    name->setText(QStringLiteral("informe"));
                    static_cast<QDialog*>(dialog)->accept();   // as Aceptar does
                }
        });
        answer.start();
        QAction* action = exportAction(preview, QString::fromLatin1(caption));
        ASSERT_NE(action, nullptr);
        action->trigger();
        answer.stop();
        EXPECT_EQ(proposed, QStringLiteral("movimientos-3-2027-01-03.") + QString::fromLatin1(suffix));
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("informe.") + QString::fromLatin1(suffix))));
    }
}

// A failed export shows its error alone: the progress of the export, which
// had shown, has closed before, and stays closed while the error shows. The
// export fails as it ends: a page of an earlier, longer set is a folder.
TEST(ReportPreview, AFailedExportShowsItsErrorWithNoProgressLeftOpen)
{
    QTemporaryDir dir;
    SampleReport sample(200 * SampleReport::bandsPerPage);
    ReportPreview preview(sample.report);
    preview.show();
    const QString path = dir.filePath(QStringLiteral("informe.bmp"));
    ASSERT_TRUE(QDir().mkpath(BmpExporter::pagePath(path, preview.pageCount() + 1)));
    bool progressShown = false;
    bool errorShown = false;
    QTimer answer;
    answer.setInterval(50);
    QElapsedTimer shownFor;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* progress = qobject_cast<QProgressDialog*>(widget); progress && progress->isVisible())
                progressShown = true;
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible())
                continue;
            if (!errorShown)
                shownFor.start();
            errorShown = true;
            for (QWidget* other : QApplication::topLevelWidgets())
                EXPECT_FALSE(qobject_cast<QProgressDialog*>(other) && other->isVisible()) << "a progress box over the error";
            if (shownFor.elapsed() > 500) {
                EXPECT_TRUE(box->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == box)
                    << "the keyboard on the error";
                box->accept();
            }
        }
    });
    answer.start();
    EXPECT_FALSE(preview.exportTo(path));
    EXPECT_TRUE(progressShown) << "the export took long enough to show its progress";
    EXPECT_TRUE(errorShown);
}
