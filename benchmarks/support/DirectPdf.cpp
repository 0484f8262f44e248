/*
 * Draws the text items of laid-out pages at their millimetre positions into a PDF, one PDF page
 * per laid-out page and skipping other kinds of item, so that a benchmark can time the bare
 * drawing.
 */
#include "benchmarks/support/DirectPdf.h"

#include "platform/report/ReportFonts.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>

namespace benchsupport {

void drawTextsDirectly(const std::vector<report::Page>& pages, const QString& path)
{
    if (pages.empty())
        return;
    constexpr int dpi = 600;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // Declared after the file and before the painter: destruction runs backwards, so the painter
    // ends the document while writer and file still exist.
    QPdfWriter writer(&file);
    writer.setResolution(dpi);
    writer.setPageSize(QPageSize(pages.front().sizeMm, QPageSize::Millimeter));
    // Without margins the painter's origin is the paper's corner, from which the items are placed.
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    // A font is made once for each font the pages name, and set when it changes.
    std::vector<std::pair<report::FontSpec, QFont>> fonts;
    const auto fontFor = [&fonts](const report::FontSpec& wanted) -> size_t {
        for (size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i].first == wanted)
                return i;
        fonts.emplace_back(wanted, report::toQFont(wanted));
        return fonts.size() - 1;
    };
    const qreal dotsPerMm = dpi / 25.4;
    // Matches no index, so the first text always sets its font.
    size_t current = size_t(-1);
    for (const report::Page& page : pages) {
        // The writer already begins on its first page.
        if (&page != &pages.front())
            writer.newPage();
        for (const report::PageItem& item : page.items) {
            if (item.kind != report::ObjectKind::Text)
                continue;
            if (const size_t font = fontFor(item.font); font != current) {
                painter.setFont(fonts[font].second);
                current = font;
            }
            const QRectF& r = item.rectMm;
            // The texts come broken into their lines: Qt draws them at its line feeds.
            painter.drawText(QRectF(r.x() * dotsPerMm, r.y() * dotsPerMm, r.width() * dotsPerMm, r.height() * dotsPerMm),
                             int(item.alignment), item.text);
        }
    }
}

} // namespace benchsupport
