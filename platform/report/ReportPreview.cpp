// The preview window over the pages of a report.
#include "platform/report/ReportPreview.h"

#include "platform/dialogs/FileDialogs.h"
#include "platform/report/PageExporter.h"
#include "platform/report/PageRoom.h"
#include "platform/report/PageSetupDialog.h"
#include "platform/report/PageView.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPrinting.h"
#include "platform/report/WorkProgress.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {
namespace {

// The window prepares the report into pages_ and shows one page at a time; searching, printing and
// exporting all read that same vector, so what leaves the window is what it shows. prepare() fills
// it at construction and again after a page setup, replacing it only when preparing succeeds.
// current_ (from 0) and matchItem_ say where the reader and the last search stand, and page
// changes go through showPage(), which keeps view and page number in step. printer_ is set from
// the report's page again around each dialog, since the dialogs and the border check change it.
const ReportPreview::ExportFormat exportFormats[] = {
    {QStringLiteral("Archivo PDF"), QStringLiteral("Archivo PDF (*.pdf)"), QStringLiteral("pdf")},
    {QStringLiteral("Archivo RTF"), QStringLiteral("Archivo RTF (*.rtf)"), QStringLiteral("rtf")},
    {QStringLiteral("Imagen BMP"), QStringLiteral("Imagen BMP (*.bmp)"), QStringLiteral("bmp")},
};

// Top, bottom, left and right, as the page setup lists them.
QString marginsText(const QMarginsF& marginsMm)
{
    // The default locale writes the numbers, so 12.5 reads "12,5 mm" where the comma is the
    // decimal sign.
    const QLocale locale;
    const auto mm = [&locale](qreal value) { return locale.toString(value, 'f', 1) + QStringLiteral(" mm"); };
    return QStringLiteral("superior %1, inferior %2, izquierdo %3, derecho %4")
        .arg(mm(marginsMm.top()), mm(marginsMm.bottom()), mm(marginsMm.left()), mm(marginsMm.right()));
}

// A text broken into lines is found across its breaks: at a blank, or
// inside a word too wide for its frame, which was broken between letters.
bool holdsAcrossBreaks(const QString& shown, const QString& wanted)
{
    // The break is replaced in a copy. "fecha de\npago" is found as "fecha de pago" with the
    // blank, and "comproban\nte" as "comprobante" with the empty joint. Without a break both
    // searches would be the same, so the second is skipped.
    const auto holds = [&](QLatin1StringView joint) {
        return QString(shown).replace(QLatin1Char('\n'), joint).contains(wanted, Qt::CaseInsensitive);
    };
    return holds(QLatin1StringView(" ")) || (shown.contains(QLatin1Char('\n')) && holds(QLatin1StringView()));
}

} // namespace

ReportPreview::ReportPreview(Report& report, QWidget* parent) : QDialog(parent), report_(report)
{
    setWindowTitle(QStringLiteral("Vista previa"));
    setModal(true);
    resize(900, 700);
    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    // Created without a parent because setWidget() on the next line gives it to the scroll area,
    // which then deletes it.
    view_ = new PageView;
    scroll_->setWidget(view_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // It needs the layout already in place, since it adds the bar through layout(), and must run
    // before the scroll area is added to keep the bar on top. It also creates the page number and
    // total that prepare() writes to.
    buildToolBar();
    layout->addWidget(scroll_);
    usePage(printer_, report_.definition().page);
    prepared_ = prepare();
}

void ReportPreview::buildToolBar()
{
    auto* bar = new QToolBar(this);
    static_cast<QVBoxLayout*>(layout())->addWidget(bar);
    bar->addAction(QStringLiteral("Imprimir"), this, &ReportPreview::print);
    bar->addAction(QStringLiteral("Configurar página"), this, &ReportPreview::pageSetup);

    auto* exportMenu = new QMenu(this);
    // The action keeps a reference to the format, not a copy. That holds because exportFormats is
    // a static array that outlives the window.
    for (const ExportFormat& format : exportFormats)
        exportMenu->addAction(format.caption, this, [this, &format] { chooseExport(format); });
    auto* exportButton = new QToolButton(bar);
    exportButton->setText(QStringLiteral("Exportar"));
    exportButton->setMenu(exportMenu);
    exportButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(exportButton);
    bar->addSeparator();

    // The fit is dropped first: setZoom() leaves fit_ alone, and with a fit still set the next
    // resize would replace the 100%.
    bar->addAction(QStringLiteral("100%"), this, [this] { setFit(Fit::None); setZoom(1.0); });
    bar->addAction(QStringLiteral("Ancho de página"), this, [this] { setFit(Fit::Width); });
    bar->addAction(QStringLiteral("Página completa"), this, [this] { setFit(Fit::Page); });
    bar->addSeparator();

    bar->addAction(QStringLiteral("|<"), this, [this] { showPage(1); });
    // No check at the ends is needed here: on page 1 this asks for page 0, which showPage()
    // ignores.
    bar->addAction(QStringLiteral("<"), this, [this] { showPage(currentPage() - 1); });
    pageNumber_ = new QSpinBox(bar);
    bar->addWidget(pageNumber_);
    pageTotal_ = new QLabel(bar);
    bar->addWidget(pageTotal_);
    connect(pageNumber_, &QSpinBox::valueChanged, this, [this](int number) { showPage(number); });
    bar->addAction(QStringLiteral(">"), this, [this] { showPage(currentPage() + 1); });
    bar->addAction(QStringLiteral(">|"), this, [this] { showPage(pageCount()); });
    bar->addSeparator();

    findText_ = new QLineEdit(bar);
    findText_->setPlaceholderText(QStringLiteral("Buscar texto"));
    // Room for the whole hint and a few letters more, inside the frame and
    // the two pixels the edit keeps each side of its text.
    const QFontMetrics metrics = findText_->fontMetrics();
    findText_->setMinimumWidth(metrics.horizontalAdvance(findText_->placeholderText() + QStringLiteral("MMM"))
                               + 2 * findText_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 4);
    bar->addWidget(findText_);
    const auto findNext = [this] {
        if (!find(findText_->text()))
            QMessageBox::information(this, windowTitle(), QStringLiteral("No se encontró el texto buscado."));
    };
    connect(findText_, &QLineEdit::returnPressed, this, findNext);
    bar->addAction(QStringLiteral("Buscar"), this, findNext);
}

// With progress and the wait cursor; cancelled, the pages shown stay as they were.
bool ReportPreview::prepare()
{
    // Collected apart, so that a cancel halfway leaves pages_, and the page the view shows,
    // untouched.
    std::vector<Page> pages;
    {
        WorkProgress progress(QStringLiteral("Preparando el reporte..."), this);
        report_.setPrepareProgress([&progress](int recordsDone, int recordCount, int pageNumber) {
            return progress.step(recordsDone, recordCount,
                                 QStringLiteral("Preparando el reporte: página %1 (movimiento %2 de %3)")
                                     .arg(pageNumber).arg(recordsDone).arg(recordCount));
        });
        // The report outlives this block but the callback refers to progress, so it must be
        // removed on each way out. Declared after progress, the guard runs before progress is
        // destroyed.
        const auto forget = qScopeGuard([this] { report_.setPrepareProgress({}); });
        if (!report_.prepare([&pages](Page&& page) { pages.push_back(std::move(page)); return true; }))
            return false;
    }
    // The pages go in before the range is set: setRange() can change the number and so call
    // showPage(), which must already see the new count. With 8 pages becoming 5 and page 8
    // showing, it asks for page 5.
    pages_ = std::move(pages);
    pageNumber_->setRange(1, pageCount());
    pageTotal_->setText(QStringLiteral(" de %1 ").arg(pageCount()));
    current_ = 0;
    // The view was given the address of a page in the old vector, so it must be handed one of the
    // new pages.
    showPage(1);
    return true;
}

qreal ReportPreview::zoom() const
{
    return view_->zoom();
}

void ReportPreview::showPage(int number)
{
    if (number < 1 || number > pageCount())
        return;
    // A match is an index into the items of one page and means nothing on another. find() sets
    // current_ before calling, so its own match passes this test and stays.
    if (number - 1 != current_)
        matchItem_ = -1;
    current_ = number - 1;
    const Page& page = pages_[size_t(current_)];
    // The rectangle is that of the found item, or a null one when there is no match.
    view_->setPage(&page, matchItem_ >= 0 ? page.items[size_t(matchItem_)].rectMm : QRectF());
    // Without the blocker, setting the number would emit valueChanged and enter showPage() a
    // second time.
    const QSignalBlocker blocker(pageNumber_);
    pageNumber_->setValue(number);
}

void ReportPreview::setZoom(qreal zoom)
{
    view_->setZoom(zoom);
}

void ReportPreview::setFit(Fit fit)
{
    // Kept, not just applied once, so that resizeEvent() can work out the zoom again for the new
    // size.
    fit_ = fit;
    applyFit();
}

void ReportPreview::applyFit()
{
    if (fit_ == Fit::None || pages_.empty())
        return;
    const QSizeF pageDots = pages_[size_t(current_)].sizeMm * view_->baseDotsPerMm();
    // The vertical scroll bar's width is set aside whether it shows or not, so its appearing does
    // not make the page too wide. With a page of 840 by 1188 dots, a viewport of 860 by 700 and a
    // bar of 20, the width gives 840 / 840 = 1.0, and the whole page the smaller of 1.0 and 700 /
    // 1188, about 0.59.
    const QSize room = scroll_->viewport()->size() - QSize(scroll_->verticalScrollBar()->sizeHint().width(), 0);
    const qreal widthZoom = room.width() / pageDots.width();
    setZoom(fit_ == Fit::Width ? widthZoom : std::min(widthZoom, scroll_->viewport()->height() / pageDots.height()));
}

void ReportPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    applyFit();
}

bool ReportPreview::find(const QString& text)
{
    if (text.isEmpty() || pages_.empty())
        return false;
    const int count = pageCount();
    // One step more than there are pages, to come back to the items before the last match. With 3
    // pages and a match at item 4 of page 2, it looks at page 2 from item 5, page 3, page 1, then
    // page 2 from item 0, so a text that occurs once is found again.
    for (int step = 0; step <= count; ++step) {
        const int pageIndex = (current_ + step) % count;
        const auto& items = pages_[size_t(pageIndex)].items;
        // With no match yet, matchItem_ is -1 and the page is searched from its first item.
        const int from = step == 0 ? matchItem_ + 1 : 0;
        for (int i = from; i < int(items.size()); ++i) {
            if (holdsAcrossBreaks(items[size_t(i)].text, text)) {
                current_ = pageIndex;
                matchItem_ = i;
                showPage(pageIndex + 1);
                return true;
            }
        }
    }
    return false;
}

bool ReportPreview::exportTo(const QString& path)
{
    QString failure;
    {
        WorkProgress progress(QStringLiteral("Exportando el reporte..."), this);
        try {
            auto exporter = makeExporter(path);
            exporter->setDocumentInfo(report_.documentInfo());
            // A cancel returns false from here without a message. Only a ReportError goes on to
            // the message below; other exceptions pass to the caller.
            return exportPages(pages_, *exporter, [this, &progress](int pagesDone) { return progress.step(pagesDone, pageCount()); });
        } catch (const ReportError& error) {
            failure = error.message();
        }
    }
    // The progress is gone before the error shows: nothing stays over it.
    QMessageBox::critical(this, windowTitle(), failure);
    return false;
}

void ReportPreview::chooseExport(const ExportFormat& format)
{
    const QString path = dialogs::chooseFileToSave(this, QStringLiteral("Exportar el reporte"), format.filter, format.suffix,
                                                   report_.documentInfo().fileName);
    // An empty path means no file was chosen. The result of exportTo() can be ignored because it
    // reports its own failures, and the exporter is made from the path alone, not from the format
    // picked in the menu.
    if (!path.isEmpty())
        exportTo(path);
}

// The report's own page in the dialog; a margin the printer cannot print is
// widened to its border, and the clerk told so.
void ReportPreview::pageSetup()
{
    const PageSettings before = report_.definition().page;
    PageSetupDialog dialog(report_.definition(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const PageSettings chosen = dialog.pageSettings();
    // Asking for the border leaves printer_ set to the chosen page, so the ways out below set it
    // again, to the old page or to the one finally kept.
    const PageSettings printable = withinPrintableArea(chosen, unprintableBorderMm(printer_, chosen));
    // The printer's border may leave too little room where the margins did not.
    if (const PageRoom room = pageRoom(report_.definition(), printable); !room.holds()) {
        usePage(printer_, before);
        QMessageBox::warning(this, windowTitle(), pageRoomRefusal(room));
        return;
    }
    if (!(printable.marginsMm == chosen.marginsMm))
        QMessageBox::information(this, windowTitle(),
                                 QStringLiteral("La impresora no imprime tan cerca del borde del papel: los márgenes menores "
                                                "se ampliaron a %1.")
                                     .arg(marginsText(printable.marginsMm)));
    // The definition changes before preparing so that the pages are laid out for it. On a cancel
    // the old settings return, and still match the pages that stayed.
    report_.definition().page = printable;
    if (!prepare())
        report_.definition().page = before;
    usePage(printer_, report_.definition().page);
}

void ReportPreview::print()
{
    // Set before the dialog opens, so that it starts from the report's paper and orientation.
    usePage(printer_, report_.definition().page);
    QPrintDialog dialog(&printer_, this);
    // Only printers: a PDF file is made by the export, which writes it as
    // every output the clerk names is written.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    // Bounds the range the clerk can choose; printPages() reads the chosen one back from the
    // printer.
    dialog.setMinMax(1, pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog sets the printer's default paper: what prints is what the preview shows.
    usePage(printer_, report_.definition().page);
    printer_.setDocName(report_.documentInfo().title);
    WorkProgress progress(QStringLiteral("Imprimiendo el reporte..."), this);
    printPages(pages_, printer_, [&progress](int pagesDone, int pageTotal) { return progress.step(pagesDone, pageTotal); });
}

} // namespace report
