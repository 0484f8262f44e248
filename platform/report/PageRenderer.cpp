// Painting page items: texts stay texts, so a PDF keeps them searchable.
#include "platform/report/PageRenderer.h"

#include "platform/report/OutlinedText.h"
#include "platform/report/ReportFonts.h"

#include <QPaintDevice>
#include <QPainter>
#include <QStringTokenizer>
#include <utility>
#include <vector>

namespace report {
namespace {

QRectF toDevice(const QRectF& rectMm, qreal dotsPerMm)
{
    return {rectMm.x() * dotsPerMm, rectMm.y() * dotsPerMm, rectMm.width() * dotsPerMm, rectMm.height() * dotsPerMm};
}

class ItemPainter {
public:
    ItemPainter(QPainter& painter, qreal dotsPerMm, std::vector<OutlinedText>& outlined)
        : painter_(painter), outlined_(outlined), dotsPerMm_(dotsPerMm),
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
            paintText(item, rect);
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
    // The lines of a text each at its pitch from the frame's top, whatever
    // the device's own line spacing: every format puts them alike.
    void paintText(const PageItem& item, const QRectF& rect)
    {
        if (item.linePitchMm <= 0) {
            drawTextLine(painter_, rect, int(item.alignment), item.text, outlined_);
            return;
        }
        const qreal pitch = item.linePitchMm * dotsPerMm_;
        const int across = int(item.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
        qreal top = rect.top();
        for (const QStringView line : QStringTokenizer(item.text, u'\n')) {
            drawTextLine(painter_, QRectF(rect.left(), top, rect.width(), pitch), across, line.toString(), outlined_);
            top += pitch;
        }
    }

    // Labels and values take turns with a few fonts: each is made once and
    // set only when it changes.
    void useFont(const FontSpec& font)
    {
        size_t wanted = 0;
        while (wanted < fonts_.size() && !(fonts_[wanted].first == font))
            ++wanted;
        if (wanted == fonts_.size())
            fonts_.emplace_back(font, toQFont(font, pointScale_));
        // Compared by index: a run of items in one font sets it on the painter once.
        if (wanted == current_)
            return;
        current_ = wanted;
        painter_.setFont(fonts_[wanted].second);
    }

    QPainter& painter_;
    std::vector<OutlinedText>& outlined_;
    qreal dotsPerMm_;
    qreal pointScale_;
    std::vector<std::pair<FontSpec, QFont>> fonts_;
    // Matches no index, so the first text sets its font even though that is entry 0.
    size_t current_ = size_t(-1);
};

} // namespace

std::vector<OutlinedText> renderPage(QPainter& painter, const Page& page, qreal dotsPerMm)
{
    std::vector<OutlinedText> outlined;
    painter.save();
    painter.setPen(Qt::black);
    // Lines run left to right, as the word processors read the RTF: a value
    // that begins with a Hebrew or Arabic word keeps its words in the same
    // order and starts at its frame's left edge, its padding at the right.
    painter.setLayoutDirection(Qt::LeftToRight);
    ItemPainter items(painter, dotsPerMm, outlined);
    for (const PageItem& item : page.items)
        items.paint(item);
    painter.restore();
    return outlined;
}

} // namespace report
