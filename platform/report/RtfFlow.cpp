// Writing prepared pages as flowing RTF.
#include "platform/report/RtfFlow.h"

#include "platform/report/ReportFonts.h"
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

bool inFooter(BandKind kind)
{
    return kind == BandKind::PageFooter;
}

bool inBody(BandKind kind)
{
    return !inHeader(kind) && !inFooter(kind);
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
        if (inFooter(band.kind))
            return band.topMm;
    return page.sizeMm.height() - page.marginsMm.bottom();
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

// Where the item's first line of text stands as the page draws it, or the
// foot of a picture standing on the line.
qreal baselineMm(const PageItem& item)
{
    const QRectF& r = item.rectMm;
    if (item.kind != ObjectKind::Text)
        return r.bottom();
    const qreal ascent = ascentMm(item.font);
    if (item.alignment & Qt::AlignBottom)
        return r.bottom() - descentMm(item.font);
    if (item.alignment & Qt::AlignVCenter)
        return r.top() + (r.height() - ascent - descentMm(item.font)) / 2 + ascent;
    return r.top() + ascent;
}

bool isRule(const PageItem& item)
{
    return item.kind == ObjectKind::Line && item.rectMm.height() == 0;
}

// The items of one area of the page (header, body or footer) down the page
// as exact-height paragraphs: each line of texts (the same top) with tab
// stops at the texts' places and the space above it as the paragraph's
// space before, a rule on a line of its own as a paragraph's bottom border,
// a picture that reaches into the lines below it in a frame at its place;
// anything else in its line.
class FlowWriter {
public:
    FlowWriter(const Page& page, int topTwips, bool pageBreak)
        : leftMm_(page.marginsMm.left()), rightMm_(page.sizeMm.width() - page.marginsMm.right()), cursor_(topTwips),
          pageBreak_(pageBreak)
    {
    }

    void write(const Page& page, bool (*belongs)(BandKind))
    {
        // Lines by their top, to a hundredth of a millimetre, in order down the page.
        std::map<qint64, std::vector<const PageItem*>> lines;
        for (const PageItem& item : page.items)
            if (belongs(item.band) && !(item.kind == ObjectKind::Text && item.text.isEmpty()))
                lines[qRound64(item.rectMm.top() * 100)].push_back(&item);
        for (auto it = lines.begin(); it != lines.end(); ++it) {
            const auto next = std::next(it);
            line(std::move(it->second), next == lines.end() ? std::numeric_limits<qreal>::max() : next->first / 100.0);
        }
    }

    // The area's paragraphs reach down to bottom (twips from the page's top).
    void fillTo(int bottom)
    {
        moveTo(bottom);
        if (space_ > 0)
            spacer();
    }

    QByteArray take() { return std::move(rtf_); }

private:
    void line(std::vector<const PageItem*> items, qreal nextTopMm)
    {
        if (std::all_of(items.begin(), items.end(), [](const PageItem* item) { return isRule(*item); })) {
            for (const PageItem* item : items)
                rule(*item);
            return;
        }
        std::sort(items.begin(), items.end(), [](const PageItem* a, const PageItem* b) { return a->rectMm.x() < b->rectMm.x(); });
        std::erase_if(items, [&](const PageItem* item) {
            const bool standsApart = item->kind == ObjectKind::Line
                || (item->kind == ObjectKind::Picture && item->rectMm.bottom() > nextTopMm);
            if (standsApart)
                rtf_ += positioned(*item);
            return standsApart;
        });
        if (items.empty())
            return;
        const qreal topMm = items.front()->rectMm.top();
        qreal baseline = topMm;
        for (const PageItem* item : items)
            baseline = std::max(baseline, baselineMm(*item));
        moveTo(twips(topMm));
        QByteArray stops;
        QByteArray runs;
        for (const PageItem* item : items) {
            const auto [stop, position] = tabStop(*item);
            if (position > 0) {
                stops += stop + number(position);
                runs += "\\tab";
            }
            runs += item->kind == ObjectKind::Picture ? pictureData(*item) : run(withoutTrailingBlanks(*item));
        }
        // LibreOffice puts the baseline of an exact-height line at four fifths
        // of its height; the rest of the band's line is the next one's space.
        paragraph(twips((baseline - topMm) * 1.25), stops + ' ' + runs);
    }

    // A horizontal line as the bottom border of a paragraph of one twip that
    // ends where the line's stroke begins; the border adds its width. The
    // space above it is a paragraph of its own, or a reader would join the
    // borders of two rules in a row into one.
    void rule(const PageItem& item)
    {
        const int width = std::max(1, twips(item.lineWidthMm));
        moveTo(twips(item.rectMm.top()) - width / 2 - 1);
        spacer();
        paragraph(1, "\\li" + number(twips(item.rectMm.left() - leftMm_)) + "\\ri" + number(twips(rightMm_ - item.rectMm.right())) +
                         "\\brdrb\\brdrs\\brdrw" + number(width) + "\\brsp0\\fs2");
        cursor_ += width;
    }

    void moveTo(int top)
    {
        if (top > cursor_) {
            space_ += top - cursor_;
            cursor_ = top;
        }
    }

    // The space above the cursor as an empty paragraph of its height, at
    // least one twip.
    void spacer()
    {
        const int height = std::max(1, space_);
        cursor_ -= space_;
        space_ = 0;
        paragraph(height, "\\fs2");
    }

    // An exact-height paragraph at the cursor, after the space above it.
    void paragraph(int height, const QByteArray& content)
    {
        height = std::max(1, height);
        rtf_ += "\\pard\\plain" + QByteArray(std::exchange(pageBreak_, false) ? "\\pagebb" : "") +
                (space_ > 0 ? "\\sb" + number(space_) : QByteArray()) + "\\sl-" + number(height) + "\\slmult0" + content +
                "\\par\n";
        space_ = 0;
        cursor_ += height;
    }

    // The stop that puts the item where its frame is, from the left margin.
    std::pair<QByteArray, int> tabStop(const PageItem& item) const
    {
        const QRectF& r = item.rectMm;
        if (item.alignment & Qt::AlignRight)
            return {"\\tqr\\tx", twips(r.right() - leftMm_)};
        if (item.alignment & Qt::AlignHCenter)
            return {"\\tqc\\tx", twips(r.center().x() - leftMm_)};
        return {"\\tx", twips(r.left() - leftMm_)};
    }

    qreal leftMm_;
    qreal rightMm_;
    int cursor_;   // where the next paragraph starts, twips from the page's top
    int space_ = 0;   // the twips above the cursor that no paragraph has taken yet
    bool pageBreak_;
    QByteArray rtf_;
};

QByteArray flowed(const Page& page, bool (*belongs)(BandKind), qreal topMm, bool pageBreak = false)
{
    FlowWriter writer(page, twips(topMm), pageBreak);
    writer.write(page, belongs);
    return writer.take();
}

// A word processor stands the footer's paragraphs on the footer's distance
// from the page's foot, so they fill the footer down to the bottom margin.
QByteArray footer(const Page& page)
{
    FlowWriter writer(page, twips(bodyBottomMm(page)), false);
    writer.write(page, inFooter);
    writer.fillTo(twips(page.sizeMm.height() - page.marginsMm.bottom()));
    return writer.take();
}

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
           "{\\header " + flowed(first, inHeader, margins.top()) + "}\n" +
           "{\\footer " + footer(first) + "}\n";
}

QByteArray body(const Page& page, bool first)
{
    return flowed(page, inBody, bodyTopMm(page), !first);
}

QByteArray documentEnd()
{
    return "}\n";
}

} // namespace report::rtf
