// Writing prepared pages into a PDF document.
#include "platform/report/PdfExporter.h"

#include "platform/report/ExportFile.h"
#include "platform/report/PageModel.h"
#include "platform/report/PageRenderer.h"

#include <QPageLayout>
#include <QPdfWriter>

namespace report {
namespace {

constexpr int resolutionDpi = 600;

QPageLayout layoutFor(const Page& page)
{
    return QPageLayout(QPageSize(page.sizeMm, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
}

} // namespace

PdfExporter::PdfExporter(const QString& path) : file_(path) {}

PdfExporter::~PdfExporter()
{
    if (painter_.isActive())
        painter_.end();
}

void PdfExporter::addPage(const Page& page)
{
    if (!writer_) {
        writer_ = std::make_unique<QPdfWriter>(&file_.device());
        writer_->setResolution(resolutionDpi);
        writer_->setCreator(QStringLiteral("ZelvaR"));
        writer_->setPageLayout(layoutFor(page));
        painter_.begin(writer_.get());
    } else {
        writer_->setPageLayout(layoutFor(page));
        writer_->newPage();
    }
    renderPage(painter_, page, resolutionDpi / 25.4);
}

void PdfExporter::commit()
{
    if (painter_.isActive())
        painter_.end();
    file_.commit();
}

} // namespace report
