// Sending pages to a printer and mapping page settings to Qt's page layout.
#include "platform/report/ReportPrinting.h"

#include "platform/report/PageRenderer.h"

#include <QPainter>
#include <QPrinter>

namespace report {

void printPages(const std::vector<Page>& pages, QPrinter& printer)
{
    printer.setFullPage(true);
    const int first = printer.fromPage() > 0 ? printer.fromPage() : 1;
    const int last = printer.toPage() > 0 ? std::min(printer.toPage(), int(pages.size())) : int(pages.size());
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    for (int number = first; number <= last; ++number) {
        if (number != first)
            printer.newPage();
        renderPage(painter, pages[size_t(number - 1)], printer.resolution() / 25.4);
    }
    painter.end();
}

QPageLayout pageLayoutOf(const PageSettings& page)
{
    return QPageLayout(QPageSize(page.sizeMm, QPageSize::Millimeter),
                       page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, page.marginsMm,
                       QPageLayout::Millimeter);
}

PageSettings pageSettingsOf(const QPageLayout& layout)
{
    return {layout.pageSize().size(QPageSize::Millimeter), layout.orientation() == QPageLayout::Landscape,
            layout.margins(QPageLayout::Millimeter)};
}

} // namespace report
