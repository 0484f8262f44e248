// Sending pages to a printer, and the report's page on it.
#include "platform/report/ReportPrinting.h"

#include "platform/report/PageRenderer.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>

namespace report {

// Pages are drawn one after another on a single painter, at the scale of the printer's actual
// resolution, and the other functions fit a report's page to the printer. usePage() sets paper and
// margins, unprintableBorderMm() goes through it to learn the border, and withinPrintableArea()
// applies that border to the settings.
bool printPages(const std::vector<Page>& pages, QPrinter& printer, const PrintProgress& progress)
{
    printer.setFullPage(true);
    printer.setResolution(vectorResolutionDpi);   // a printer that has its own keeps it
    const int first = printer.fromPage() > 0 ? printer.fromPage() : 1;
    // A range past the end is cut: 3 to 9 of 5 pages prints 3 to 5, and progress counts them as 1
    // to 3 of 3.
    const int last = printer.toPage() > 0 ? std::min(printer.toPage(), int(pages.size())) : int(pages.size());
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int number = first; number <= last; ++number) {
        if (number != first)
            printer.newPage();
        // Read back from the printer, which may have kept its own: 600 dpi gives about 23.6 dots
        // per mm.
        renderPage(painter, pages[size_t(number - 1)], printer.resolution() / 25.4);
        if (progress && !progress(number - first + 1, last - first + 1)) {
            // Aborted before the painter ends, since ending it would complete the job.
            printer.abort();
            painter.end();
            return false;
        }
    }
    painter.end();
    return true;
}

void usePage(QPrinter& printer, const PageSettings& page)
{
    printer.setPageOrientation(page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageSize(QPageSize(page.sizeMm, QPageSize::Millimeter));
    // Last, because margins are checked against the paper already set.
    printer.setPageMargins(page.marginsMm, QPageLayout::Millimeter);
}

QMarginsF unprintableBorderMm(QPrinter& printer, const PageSettings& page)
{
    usePage(printer, page);
    QPageLayout layout = printer.pageLayout();
    // The layout reports its margins in its own units, so this copy is switched to millimetres
    // first.
    layout.setUnits(QPageLayout::Millimeter);
    return layout.minimumMargins();
}

PageSettings withinPrintableArea(PageSettings page, const QMarginsF& borderMm)
{
    QMarginsF& m = page.marginsMm;
    // With a border of 4.2 mm, a margin of 3 becomes 4.2 and one of 10 stays; the caller's
    // settings are untouched, as page is a copy.
    m = {std::max(m.left(), borderMm.left()), std::max(m.top(), borderMm.top()), std::max(m.right(), borderMm.right()),
         std::max(m.bottom(), borderMm.bottom())};
    return page;
}

} // namespace report
