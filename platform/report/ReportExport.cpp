// Choosing an export format and feeding it pages.
#include "platform/report/ReportExport.h"

#include "platform/report/BmpExporter.h"
#include "platform/report/PdfExporter.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/RtfExporter.h"

#include <QFileInfo>

namespace report {
namespace {

// Picks an exporter by file suffix and feeds it pages, either straight from a running layout pass
// or from a vector of pages already laid out. Both ways go through written, which adds the page
// and then asks the progress callback. Both reach commit only after the last page, and a cancelled
// export returns before it.
struct Format {
    const char* suffix;
    std::unique_ptr<PageExporter> (*make)(const QString& path);
};

const Format formats[] = {
    {"pdf", [](const QString& path) -> std::unique_ptr<PageExporter> { return std::make_unique<PdfExporter>(path); }},
    {"rtf", [](const QString& path) -> std::unique_ptr<PageExporter> { return std::make_unique<RtfExporter>(path); }},
    {"bmp", [](const QString& path) -> std::unique_ptr<PageExporter> { return std::make_unique<BmpExporter>(path); }},
};

bool written(PageExporter& exporter, const Page& page, int pagesDone, const ExportProgress& progress)
{
    exporter.addPage(page);
    // The page is already added when the callback is asked, so pagesDone includes it; an empty
    // callback means go on.
    return !progress || progress(pagesDone);
}

} // namespace

std::unique_ptr<PageExporter> makeExporter(const QString& path)
{
    // Only what follows the last dot counts: "ventas.2.PDF" gives "PDF".
    const QString suffix = QFileInfo(path).suffix();
    for (const Format& format : formats)
        if (suffix.compare(QLatin1String(format.suffix), Qt::CaseInsensitive) == 0)
            return format.make(path);
    throw ReportError(QStringLiteral("Formato de exportación no reconocido: %1 (se admiten PDF, RTF y BMP)").arg(path));
}

bool exportReport(Report& report, PageExporter& exporter, const ExportProgress& progress)
{
    exporter.setDocumentInfo(report.documentInfo());
    int pagesDone = 0;
    // Also false when the report's own prepare progress stopped the pass.
    if (!report.prepare([&](Page&& page) { return written(exporter, page, ++pagesDone, progress); }))
        return false;
    exporter.commit();
    return true;
}

bool exportPages(const std::vector<Page>& pages, PageExporter& exporter, const ExportProgress& progress)
{
    int pagesDone = 0;
    for (const Page& page : pages)
        if (!written(exporter, page, ++pagesDone, progress))
            return false;
    exporter.commit();
    return true;
}

} // namespace report
