// Writing prepared pages as flowing RTF.
#include "platform/report/RtfFlow.h"

#include "platform/report/RtfText.h"

#include <algorithm>
#include <map>

namespace report::rtf {
namespace {

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

bool inHeader(BandKind kind)
{
    return kind == BandKind::PageHeader || kind == BandKind::ColumnHeader;
}

bool inBody(BandKind kind)
{
    return !inHeader(kind) && kind != BandKind::PageFooter;
}

// Where the body starts and ends on the page, from the bands placed on it.
qreal bodyTopMm(const Page& page)
{
    qreal top = page.marginsMm.top();
    for (const PlacedBand& band : page.bands)
        if (inHeader(band.kind))
            top = std::max(top, band.topMm + band.heightMm);
    return top;
}

qreal bodyBottomMm(const Page& page)
{
    for (const PlacedBand& band : page.bands)
        if (band.kind == BandKind::PageFooter)
            return band.topMm;
    return page.sizeMm.height() - page.marginsMm.bottom();
}

QByteArray positionedItems(const Page& page, bool (*belongs)(BandKind))
{
    QByteArray rtf;
    for (const PageItem& item : page.items)
        if (belongs(item.band))
            rtf += positioned(item);
    return rtf;
}

bool inFooter(BandKind kind)
{
    return kind == BandKind::PageFooter;
}

// Blanks after a text are invisible in its frame, but on a line of tab
// stops they would push the next text past its stop.
PageItem withoutTrailingBlanks(const PageItem& item)
{
    PageItem trimmed = item;
    qsizetype end = trimmed.text.size();
    while (end > 0 && trimmed.text.at(end - 1).isSpace())
        --end;
    trimmed.text.truncate(end);
    return trimmed;
}

// An exact-height paragraph: a line of the report, or the space before one.
QByteArray paragraph(int heightTwips, bool pageBreakBefore)
{
    return "\\pard\\plain\\sl-" + number(std::max(1, heightTwips)) + "\\slmult0" + (pageBreakBefore ? "\\pagebb" : "");
}

class BodyWriter {
public:
    BodyWriter(const Page& page, bool first)
        : left_(page.marginsMm.left()), cursor_(twips(bodyTopMm(page))), pageBreak_(!first)
    {
    }

    // Items of one line of a band: the same top.
    void line(std::vector<const PageItem*> items)
    {
        std::sort(items.begin(), items.end(), [](const PageItem* a, const PageItem* b) { return a->rectMm.x() < b->rectMm.x(); });
        const qreal topMm = items.front()->rectMm.top();
        qreal bottomMm = topMm;
        for (const PageItem* item : items)
            bottomMm = std::max(bottomMm, item->rectMm.bottom());
        const int top = twips(topMm);
        if (top > cursor_)
            rtf_ += paragraph(top - cursor_, takePageBreak()) + "\\fs2\\par\n";
        const int height = twips(bottomMm) - std::max(top, cursor_);
        QByteArray stops;
        QByteArray runs;
        for (const PageItem* item : items) {
            if (item->kind == ObjectKind::Line) {
                rtf_ += positioned(*item);
                continue;
            }
            const auto [stop, position] = tabStop(*item);
            if (position > 0) {
                stops += stop + number(position);
                runs += "\\tab";
            }
            runs += item->kind == ObjectKind::Picture ? pictureData(*item) : run(withoutTrailingBlanks(*item));
        }
        rtf_ += paragraph(height, takePageBreak()) + stops + ' ' + runs + "\\par\n";
        cursor_ = std::max(top, cursor_) + height;
    }

    QByteArray take() { return std::move(rtf_); }

private:
    // The stop that puts the item where its frame is, from the left margin.
    std::pair<QByteArray, int> tabStop(const PageItem& item) const
    {
        const QRectF& r = item.rectMm;
        if (item.alignment & Qt::AlignRight)
            return {"\\tqr\\tx", twips(r.right() - left_)};
        if (item.alignment & Qt::AlignHCenter)
            return {"\\tqc\\tx", twips(r.center().x() - left_)};
        return {"\\tx", twips(r.left() - left_)};
    }

    bool takePageBreak() { return std::exchange(pageBreak_, false); }

    qreal left_;
    int cursor_;   // twips from the page's top
    bool pageBreak_;
    QByteArray rtf_;
};

} // namespace

QByteArray documentStart(const Page& first, const DocumentInfo& info)
{
    const QSizeF& size = first.sizeMm;
    const QMarginsF& margins = first.marginsMm;
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
           "{\\colortbl;\\red0\\green0\\blue0;}\n"
           "{\\info{\\title " + escaped(info.title) + "}{\\author " + escaped(info.author) + "}{\\subject " +
           escaped(info.subject) + "}}\n"
           "\\paperw" + number(twips(size.width())) + "\\paperh" + number(twips(size.height())) +
           "\\margl" + number(twips(margins.left())) + "\\margr" + number(twips(margins.right())) +
           "\\margt" + number(twips(bodyTopMm(first))) + "\\margb" + number(twips(size.height() - bodyBottomMm(first))) +
           "\\sectd\\headery" + number(twips(margins.top())) + "\\footery" + number(twips(margins.bottom())) + '\n' +
           "{\\header " + positionedItems(first, inHeader) + "\\pard\\plain\\fs2\\par}\n" +
           "{\\footer " + positionedItems(first, inFooter) + "\\pard\\plain\\fs2\\par}\n";
}

QByteArray body(const Page& page, bool first)
{
    // Lines by their top, to a hundredth of a millimetre, in order down the page.
    std::map<qint64, std::vector<const PageItem*>> lines;
    for (const PageItem& item : page.items)
        if (inBody(item.band) && !(item.kind == ObjectKind::Text && item.text.isEmpty()))
            lines[qRound64(item.rectMm.top() * 100)].push_back(&item);
    BodyWriter writer(page, first);
    for (auto& [top, items] : lines)
        writer.line(std::move(items));
    return writer.take();
}

QByteArray documentEnd()
{
    return "}\n";
}

} // namespace report::rtf
