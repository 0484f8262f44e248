// Painting page items: texts stay texts, so a PDF keeps them searchable.
#include "platform/report/PageRenderer.h"

#include "platform/report/ReportFonts.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <optional>

namespace report {
namespace {

QRectF toDevice(const QRectF& rectMm, qreal dotsPerMm)
{
    return {rectMm.x() * dotsPerMm, rectMm.y() * dotsPerMm, rectMm.width() * dotsPerMm, rectMm.height() * dotsPerMm};
}

class ItemPainter {
public:
    ItemPainter(QPainter& painter, qreal dotsPerMm)
        : painter_(painter), dotsPerMm_(dotsPerMm),
          pointScale_(dotsPerMm * 25.4 / painter.device()->logicalDpiY())
    {
    }

    void paint(const PageItem& item)
    {
        const QRectF rect = toDevice(item.rectMm, dotsPerMm_);
        switch (item.kind) {
        case ObjectKind::Text:
            if (item.text.isEmpty())
                return;
            useFont(item.font);
            painter_.drawText(rect, int(item.alignment) | (item.wordWrap ? int(Qt::TextWordWrap) : 0), item.text);
            break;
        case ObjectKind::Line:
            painter_.setPen(QPen(Qt::black, item.lineWidthMm * dotsPerMm_));
            painter_.drawLine(rect.topLeft(), rect.bottomRight());
            painter_.setPen(Qt::black);
            break;
        case ObjectKind::Picture:
            painter_.drawImage(rect, item.image);
            break;
        }
    }

private:
    // Consecutive texts mostly share a font; setting it again costs a lookup.
    void useFont(const FontSpec& font)
    {
        if (current_ && *current_ == font)
            return;
        current_ = font;
        painter_.setFont(toQFont(font, pointScale_));
    }

    QPainter& painter_;
    qreal dotsPerMm_;
    qreal pointScale_;
    std::optional<FontSpec> current_;
};

} // namespace

void renderPage(QPainter& painter, const Page& page, qreal dotsPerMm)
{
    painter.save();
    painter.setPen(Qt::black);
    ItemPainter items(painter, dotsPerMm);
    for (const PageItem& item : page.items)
        items.paint(item);
    painter.restore();
}

} // namespace report
