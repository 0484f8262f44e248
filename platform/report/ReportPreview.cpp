// The preview window over the pages of a report.
#include "platform/report/ReportPreview.h"

#include "platform/dialogs/FileDialogs.h"
#include "platform/report/PageExporter.h"
#include "platform/report/PageView.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPrinting.h"
#include "platform/report/WorkProgress.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {
namespace {

const struct {
    const char* caption;
    const char* filter;
} exportFormats[] = {
    {"Archivo PDF", "Archivo PDF (*.pdf)"},
    {"Archivo RTF", "Archivo RTF (*.rtf)"},
    {"Imagen BMP", "Imagen BMP (*.bmp)"},
};

} // namespace

ReportPreview::ReportPreview(Report& report, QWidget* parent) : QDialog(parent), report_(report)
{
    setWindowTitle(QStringLiteral("Vista previa"));
    setModal(true);
    resize(900, 700);
    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new PageView;
    scroll_->setWidget(view_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    buildToolBar();
    layout->addWidget(scroll_);
    printer_.setPageLayout(pageLayoutOf(report_.definition().page));
    prepared_ = prepare();
}

void ReportPreview::buildToolBar()
{
    auto* bar = new QToolBar(this);
    static_cast<QVBoxLayout*>(layout())->addWidget(bar);
    bar->addAction(QStringLiteral("Imprimir"), this, &ReportPreview::print);
    bar->addAction(QStringLiteral("Configurar página"), this, &ReportPreview::pageSetup);

    auto* exportMenu = new QMenu(this);
    for (const auto& format : exportFormats) {
        const QString filter = QString::fromUtf8(format.filter);
        exportMenu->addAction(QString::fromUtf8(format.caption), this, [this, filter] { chooseExport(filter); });
    }
    auto* exportButton = new QToolButton(bar);
    exportButton->setText(QStringLiteral("Exportar"));
    exportButton->setMenu(exportMenu);
    exportButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(exportButton);
    bar->addSeparator();

    bar->addAction(QStringLiteral("100%"), this, [this] { setFit(Fit::None); setZoom(1.0); });
    bar->addAction(QStringLiteral("Ancho de página"), this, [this] { setFit(Fit::Width); });
    bar->addAction(QStringLiteral("Página completa"), this, [this] { setFit(Fit::Page); });
    bar->addSeparator();

    bar->addAction(QStringLiteral("|<"), this, [this] { showPage(1); });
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
    std::vector<Page> pages;
    {
        WorkProgress progress(QStringLiteral("Preparando el reporte..."), this);
        report_.setPrepareProgress([&progress](int recordsDone, int recordCount, int pageNumber) {
            return progress.step(recordsDone, recordCount,
                                 QStringLiteral("Preparando el reporte: página %1 (movimiento %2 de %3)")
                                     .arg(pageNumber).arg(recordsDone).arg(recordCount));
        });
        const auto forget = qScopeGuard([this] { report_.setPrepareProgress({}); });
        if (!report_.prepare([&pages](Page&& page) { pages.push_back(std::move(page)); return true; }))
            return false;
    }
    pages_ = std::move(pages);
    pageNumber_->setRange(1, pageCount());
    pageTotal_->setText(QStringLiteral(" de %1 ").arg(pageCount()));
    current_ = 0;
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
    if (number - 1 != current_)
        matchItem_ = -1;
    current_ = number - 1;
    const Page& page = pages_[size_t(current_)];
    view_->setPage(&page, matchItem_ >= 0 ? page.items[size_t(matchItem_)].rectMm : QRectF());
    const QSignalBlocker blocker(pageNumber_);
    pageNumber_->setValue(number);
}

void ReportPreview::setZoom(qreal zoom)
{
    view_->setZoom(zoom);
}

void ReportPreview::setFit(Fit fit)
{
    fit_ = fit;
    applyFit();
}

void ReportPreview::applyFit()
{
    if (fit_ == Fit::None || pages_.empty())
        return;
    const QSizeF pageDots = pages_[size_t(current_)].sizeMm * view_->baseDotsPerMm();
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
    for (int step = 0; step <= count; ++step) {
        const int pageIndex = (current_ + step) % count;
        const auto& items = pages_[size_t(pageIndex)].items;
        const int from = step == 0 ? matchItem_ + 1 : 0;
        for (int i = from; i < int(items.size()); ++i) {
            if (items[size_t(i)].text.contains(text, Qt::CaseInsensitive)) {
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
    WorkProgress progress(QStringLiteral("Exportando el reporte..."), this);
    try {
        auto exporter = makeExporter(path);
        exporter->setDocumentInfo(report_.documentInfo());
        return exportPages(pages_, *exporter, [this, &progress](int pagesDone) { return progress.step(pagesDone, pageCount()); });
    } catch (const ReportError& error) {
        QMessageBox::critical(this, windowTitle(), error.message());
        return false;
    }
}

void ReportPreview::chooseExport(const QString& filter)
{
    const QString path = dialogs::chooseFileToSave(this, QStringLiteral("Exportar el reporte"), filter);
    if (!path.isEmpty())
        exportTo(path);
}

void ReportPreview::pageSetup()
{
    QPageSetupDialog dialog(&printer_, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const PageSettings before = report_.definition().page;
    report_.definition().page = pageSettingsOf(printer_.pageLayout());
    if (!prepare())
        report_.definition().page = before;
}

void ReportPreview::print()
{
    printer_.setPageLayout(pageLayoutOf(report_.definition().page));
    QPrintDialog dialog(&printer_, this);
    // Only printers: a PDF file is made by the export, which writes it as
    // every output the clerk names is written.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setMinMax(1, pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    WorkProgress progress(QStringLiteral("Imprimiendo el reporte..."), this);
    printPages(pages_, printer_, [&progress](int pagesDone, int pageTotal) { return progress.step(pagesDone, pageTotal); });
}

} // namespace report
