// Sending pages to a printer and mapping page settings to Qt's page layout.
#include "platform/report/ReportPrinting.h"

#include "platform/report/PageRenderer.h"

#include <QPainter>
#include <QPrinter>

namespace report {

// Paints prepared pages one after another on a QPrinter and converts page settings to a
// QPageLayout and back. The page range comes from the printer object, which the caller sets up
// beforehand.
bool printPages(const std::vector<Page>& pages, QPrinter& printer, const PrintProgress& progress)
{
    printer.setFullPage(true);
    printer.setResolution(vectorResolutionDpi);   // a printer that has its own keeps it
    // Qt gives 0 for both ends when no range was chosen. For pages 2 to 4, the progress runs from
    // 1 of 3 to 3 of 3.
    const int first = printer.fromPage() > 0 ? printer.fromPage() : 1;
    const int last = printer.toPage() > 0 ? std::min(printer.toPage(), int(pages.size())) : int(pages.size());
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int number = first; number <= last; ++number) {
        if (number != first)
            printer.newPage();
        renderPage(painter, pages[size_t(number - 1)], printer.resolution() / 25.4);
        if (progress && !progress(number - first + 1, last - first + 1)) {
            printer.abort();
            painter.end();
            return false;
        }
    }
    painter.end();
    return true;
}

QPageLayout pageLayoutOf(const PageSettings& page)
{
    return QPageLayout(QPageSize(page.sizeMm, QPageSize::Millimeter),
                       page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, page.marginsMm,
                       QPageLayout::Millimeter);
}

PageSettings pageSettingsOf(const QPageLayout& layout)
{
    // pageSize() is the size before turning, so A4 landscape comes out as 210 by 297 with the flag
    // set, the form pageLayoutOf takes.
    return {layout.pageSize().size(QPageSize::Millimeter), layout.orientation() == QPageLayout::Landscape,
            layout.margins(QPageLayout::Millimeter)};
}

} // namespace report
