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
    QPdfWriter writer(&file);
    writer.setResolution(dpi);
    writer.setPageSize(QPageSize(pages.front().sizeMm, QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    // A font is made once for each font the pages name.
    std::vector<std::pair<report::FontSpec, QFont>> fonts;
    const auto fontFor = [&fonts](const report::FontSpec& wanted) -> const QFont& {
        for (const auto& [known, font] : fonts)
            if (known == wanted)
                return font;
        return fonts.emplace_back(wanted, report::toQFont(wanted)).second;
    };
    const qreal dotsPerMm = dpi / 25.4;
    for (const report::Page& page : pages) {
        if (&page != &pages.front())
            writer.newPage();
        for (const report::PageItem& item : page.items) {
            if (item.kind != report::ObjectKind::Text)
                continue;
            painter.setFont(fontFor(item.font));
            const QRectF& r = item.rectMm;
            painter.drawText(QRectF(r.x() * dotsPerMm, r.y() * dotsPerMm, r.width() * dotsPerMm, r.height() * dotsPerMm),
                             int(item.alignment) | Qt::TextWordWrap, item.text);
        }
    }
}

} // namespace benchsupport
