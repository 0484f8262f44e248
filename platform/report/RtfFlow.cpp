// Writing prepared pages as flowing RTF.
#include "platform/report/RtfFlow.h"

#include "platform/report/ReportFonts.h"
#include "platform/report/RtfText.h"

#include <QStringTokenizer>
#include <algorithm>
#include <limits>
#include <map>

namespace report::rtf {
namespace {

// Colombian Spanish, for the readers' spelling and hyphenation; \\plain
// resets a run to the document's language, which is given as well.
const QByteArray language = "\\lang9226";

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

// The items of one line of the page: the same top.
struct Line {
    qreal topMm;
    std::vector<const PageItem*> items;
    qreal bottomMm() const
    {
        qreal bottom = topMm;
        for (const PageItem* item : items)
            bottom = std::max(bottom, item->rectMm.bottom());
        return bottom;
    }
};

// The items of one area of the page, a text of several lines as one item
// per line, each at its own top: a line of tab stops holds one line of a text.
std::vector<PageItem> oneLineItems(const Page& page, bool (*belongs)(BandKind))
{
    std::vector<PageItem> items;
    items.reserve(page.items.size());
    for (const PageItem& item : page.items) {
        if (!belongs(item.band))
            continue;
        if (item.kind != ObjectKind::Text || item.linePitchMm <= 0) {
            items.push_back(item);
            continue;
        }
        qreal top = item.rectMm.top();
        for (const QStringView line : QStringTokenizer(item.text, u'\n')) {
            PageItem one = item;
            one.text = line.toString();
            one.linePitchMm = 0;
            one.rectMm = QRectF(item.rectMm.left(), top, item.rectMm.width(), item.linePitchMm);
            items.push_back(std::move(one));
            top += item.linePitchMm;
        }
    }
    return items;
}

bool overlapAcross(const Line& a, const Line& b)
{
    return std::any_of(a.items.begin(), a.items.end(), [&](const PageItem* x) {
        return std::any_of(b.items.begin(), b.items.end(), [&](const PageItem* y) {
            return x->rectMm.left() < y->rectMm.right() && y->rectMm.left() < x->rectMm.right();
        });
    });
}

// A line of texts that reaches into the next one (the next line of a text
// wrapped in a cell, beside the row below) goes onto that line, where
// nothing of it stands across: as a paragraph of its own it would push the
// row below down by what it overlaps.
void joinLinesRunningIntoTheNext(std::vector<Line>& lines)
{
    constexpr qreal overlapMm = 0.05;
    for (size_t at = 0; at + 1 < lines.size();) {
        Line& line = lines[at];
        Line& next = lines[at + 1];
        const bool texts = std::all_of(line.items.begin(), line.items.end(),
                                       [](const PageItem* item) { return item->kind == ObjectKind::Text; });
        if (texts && line.bottomMm() > next.topMm + overlapMm && !overlapAcross(line, next)) {
            next.items.insert(next.items.end(), line.items.begin(), line.items.end());
            lines.erase(lines.begin() + qsizetype(at));
        } else {
            ++at;
        }
    }
}

// Lines by their top, to a hundredth of a millimetre, in order down the page.
std::vector<Line> linesOf(const std::vector<PageItem>& pageItems, bool (*belongs)(BandKind))
{
    std::map<qint64, std::vector<const PageItem*>> byTop;
    for (const PageItem& item : pageItems)
        if (belongs(item.band) && !(item.kind == ObjectKind::Text && item.text.isEmpty()))
            byTop[qRound64(item.rectMm.top() * 100)].push_back(&item);
    std::vector<Line> lines;
    for (auto& [top, items] : byTop)
        lines.push_back({top / 100.0, std::move(items)});
    joinLinesRunningIntoTheNext(lines);
    for (Line& line : lines)
        std::sort(line.items.begin(), line.items.end(), [](const PageItem* a, const PageItem* b) { return a->rectMm.x() < b->rectMm.x(); });
    return lines;
}

// A picture taller than its line and the lines beside it: those that
// overlap it, from first to last.
struct PictureBlock {
    size_t first;
    size_t last;
    const PageItem* picture;
};

std::vector<PictureBlock> pictureBlocks(const std::vector<Line>& lines)
{
    std::vector<PictureBlock> blocks;
    for (size_t at = 0; at < lines.size(); ++at) {
        const qreal nextTop = at + 1 < lines.size() ? lines[at + 1].topMm : std::numeric_limits<qreal>::max();
        const auto tall = std::find_if(lines[at].items.begin(), lines[at].items.end(), [&](const PageItem* item) {
            return item->kind == ObjectKind::Picture && item->rectMm.bottom() > nextTop;
        });
        if (tall == lines[at].items.end())
            continue;
        const QRectF& r = (*tall)->rectMm;
        size_t first = at;
        while (first > (blocks.empty() ? 0 : blocks.back().last + 1) && lines[first - 1].bottomMm() > r.top())
            --first;
        size_t last = at;
        while (last + 1 < lines.size() && lines[last + 1].topMm < r.bottom())
            ++last;
        blocks.push_back({first, last, *tall});
        at = last;
    }
    return blocks;
}

// The items of one area of the page (header, body or footer) down the page
// as exact-height paragraphs: each line of texts (the same top) with tab
// stops at the texts' places and the space above it as the paragraph's
// space before, a rule on a line of its own as a paragraph's bottom border.
// A picture taller than its line goes into a table row of two cells, the
// picture's from the left edge to its right, beside it the other cell with
// the lines that overlap it (nothing of them may stand left of the
// picture's right edge).
class FlowWriter {
public:
    FlowWriter(qreal leftMm, qreal rightMm, int topTwips, bool pageBreak, bool inTable = false)
        : leftMm_(leftMm), rightMm_(rightMm), cursor_(topTwips), pageBreak_(pageBreak), inTable_(inTable)
    {
    }

    void write(const std::vector<Line>& lines)
    {
        const std::vector<PictureBlock> blocks = pictureBlocks(lines);
        auto block = blocks.begin();
        for (size_t at = 0; at < lines.size(); ++at) {
            if (block != blocks.end() && block->first == at) {
                besidePicture(lines, *block);
                at = block++->last;
            } else {
                line(lines[at].items);
            }
        }
    }

    // The area's paragraphs reach down to bottom (twips from the page's top).
    void fillTo(int bottom)
    {
        moveTo(bottom);
        if (space_ > 0)
            spacer();
    }

    int cursor() const { return cursor_; }

    QByteArray take() { return std::move(rtf_); }

    // A cell's last paragraph ends the cell.
    QByteArray takeCell()
    {
        if (rtf_.isEmpty())
            paragraph(1, "\\fs2");
        rtf_.chop(qstrlen("\\par\n"));
        return take() + "\\cell\n";
    }

private:
    void line(std::vector<const PageItem*> items)
    {
        if (std::all_of(items.begin(), items.end(), [](const PageItem* item) { return isRule(*item); })) {
            for (const PageItem* item : items)
                rule(*item);
            return;
        }
        std::erase_if(items, [&](const PageItem* item) {
            if (item->kind == ObjectKind::Line)
                rtf_ += drawingObject(*item);
            return item->kind == ObjectKind::Line;
        });
        if (items.empty())
            return;
        // The line's own top: a text joined from the line above starts higher.
        qreal topMm = items.front()->rectMm.top();
        for (const PageItem* item : items)
            topMm = std::max(topMm, item->rectMm.top());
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

    // The block as one table row; its cells start where the last paragraph
    // ended and take the space above their lines as their own.
    void besidePicture(const std::vector<Line>& lines, const PictureBlock& block)
    {
        const PageItem& picture = *block.picture;
        if (pageBreak_)
            spacer();
        const int rowTop = cursor_ - space_;
        FlowWriter pictureCell(leftMm_, picture.rectMm.right(), rowTop, false, true);
        pictureCell.moveTo(twips(picture.rectMm.top()));
        pictureCell.rtf_ += "\\pard\\plain" + language + "\\intbl" + pictureCell.spaceBefore() + "\\li" +
                            number(twips(picture.rectMm.left() - leftMm_)) + "\\fs2 " + pictureData(picture) + "\\par\n";
        FlowWriter textCell(picture.rectMm.right(), rightMm_, rowTop, false, true);
        for (size_t i = block.first; i <= block.last; ++i) {
            Line rest = lines[i];
            std::erase(rest.items, &picture);
            if (!rest.items.empty())
                textCell.line(rest.items);
        }
        rtf_ += "\\trowd\\trgaph0\\trleft0\\trpaddl0\\trpaddr0\\trpaddt0\\trpaddb0\\trpaddfl3\\trpaddfr3\\trpaddft3\\trpaddfb3"
                "\\cellx" + number(twips(picture.rectMm.right() - leftMm_)) + "\\cellx" + number(twips(rightMm_ - leftMm_)) + '\n' +
                pictureCell.takeCell() + textCell.takeCell() + "\\row\n";
        space_ = 0;
        cursor_ = std::max(twips(picture.rectMm.bottom()), textCell.cursor());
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

    QByteArray spaceBefore()
    {
        return space_ > 0 ? "\\sb" + number(std::exchange(space_, 0)) : QByteArray();
    }

    // An exact-height paragraph at the cursor, after the space above it.
    void paragraph(int height, const QByteArray& content)
    {
        height = std::max(1, height);
        // A break of its own before the paragraph: every reader honours \page,
        // not all of them \pagebb.
        if (std::exchange(pageBreak_, false))
            rtf_ += "\\page\n";
        rtf_ += "\\pard\\plain" + language + QByteArray(inTable_ ? "\\intbl" : "") + spaceBefore() + "\\sl-" + number(height) +
                "\\slmult0" + content + "\\par\n";
        cursor_ += height;
    }

    // The stop that puts the item where its frame is, from the left edge.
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
    bool inTable_;
    QByteArray rtf_;
};

FlowWriter writerFor(const Page& page, qreal topMm, bool pageBreak = false)
{
    return FlowWriter(page.marginsMm.left(), page.sizeMm.width() - page.marginsMm.right(), twips(topMm), pageBreak);
}

QByteArray flowed(const Page& page, bool (*belongs)(BandKind), qreal topMm, bool pageBreak = false)
{
    FlowWriter writer = writerFor(page, topMm, pageBreak);
    writer.write(linesOf(oneLineItems(page, belongs), belongs));
    return writer.take();
}

// A word processor stands the footer's paragraphs on the footer's distance
// from the page's foot, so they fill the footer down to the bottom margin.
QByteArray footer(const Page& page)
{
    FlowWriter writer = writerFor(page, bodyBottomMm(page));
    writer.write(linesOf(oneLineItems(page, inFooter), inFooter));
    writer.fillTo(twips(page.sizeMm.height() - page.marginsMm.bottom()));
    return writer.take();
}

} // namespace

QByteArray documentStart(const Page& first, const DocumentInfo& info)
{
    const QSizeF& size = first.sizeMm;
    const QMarginsF& margins = first.marginsMm;
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang9226\\uc1{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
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
