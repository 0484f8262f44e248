// Writing prepared pages into a PDF document.
#include "platform/report/PdfExporter.h"

#include "platform/report/ExportFile.h"
#include "platform/report/PageModel.h"
#include "platform/report/PageRenderer.h"

#include <QDateTime>
#include <QPageLayout>
#include <QPdfWriter>

namespace report {
namespace {

// Paints prepared pages through a QPdfWriter into the export file and completes the document on
// commit. The bytes run from painter_ through writer_ and device_ to file_, and device_ notes on
// the way what the closing update needs. The writer is made with the first page, and commit()
// comes once, after the last.
const QString creator = QStringLiteral("ZelvaR");

QPageLayout layoutFor(const Page& page)
{
    return QPageLayout(QPageSize(page.sizeMm, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
}

} // namespace

// device_ is built from file_, so file_ must stay declared before it.
PdfExporter::PdfExporter(const QString& path) : file_(path), device_(file_.device()) {}

PdfExporter::~PdfExporter()
{
    if (painter_.isActive())
        painter_.end();
}

void PdfExporter::addPage(const Page& page)
{
    if (!writer_) {
        writer_ = std::make_unique<QPdfWriter>(&device_);
        writer_->setResolution(vectorResolutionDpi);
        writer_->setCreator(creator);
        writer_->setTitle(info_.title);
        // The layout must be set before begin() opens the first page, and below before newPage(),
        // since it applies to pages started afterwards.
        writer_->setPageLayout(layoutFor(page));
        painter_.begin(writer_.get());
    } else {
        writer_->setPageLayout(layoutFor(page));
        writer_->newPage();
    }
    // Called for each page, even one without outlines, because the hidden text is matched to the
    // written pages by position.
    hiddenText_.addPage(renderPage(painter_, page, vectorResolutionDpi / 25.4), 72.0 / vectorResolutionDpi);
}

void PdfExporter::commit()
{
    // Ending the painter makes the writer put out its trailer, which pdfUpdate() reads from the
    // tail.
    if (painter_.isActive())
        painter_.end();
    const PdfObjectScanner& written = device_.objects();
    file_.write(pdfUpdate(device_.tail(), device_.written(), written.taggedFonts(), info_, creator, QDateTime::currentDateTime(),
                          [&](qint64 firstFree) { return hiddenText_.objects(written, firstFree); }));
    file_.commit();
}

} // namespace report
