// Lines of text with characters beyond the Basic Multilingual Plane, drawn
// as text where the PDF writer can carry it and as outlines elsewhere.
#include "platform/report/OutlinedText.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>

namespace report {
namespace {

constexpr QChar replacementMark{0xFFFD};

bool beyondBasicPlane(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
}

// The glyphs the font (or a fallback font) gives text on device, laid out
// from the origin on its baseline.
QList<QGlyphRun> glyphsOf(const QString& text, const QFont& font, QPaintDevice* device, qreal& ascent)
{
    QTextLayout layout(text, font, device);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    ascent = line.isValid() ? line.ascent() : 0;
    return layout.glyphRuns();
}

bool drawsEveryGlyph(const QList<QGlyphRun>& runs)
{
    return !runs.isEmpty() && std::all_of(runs.begin(), runs.end(), [](const QGlyphRun& run) {
        const QList<quint32> glyphs = run.glyphIndexes();
        return std::find(glyphs.begin(), glyphs.end(), 0u) == glyphs.end();
    });
}

// Draws the glyphs with their left end at baseline: as outlines, or where a
// font has none (a bitmap font), as glyphs.
void drawOutlines(QPainter& painter, const QList<QGlyphRun>& runs, qreal ascent, const QPointF& baseline)
{
    const QPointF offset = baseline - QPointF(0, ascent);
    for (const QGlyphRun& run : runs) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        QPainterPath outline;
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            outline.addPath(font.pathForGlyph(glyphs[i]).translated(positions[i] + offset));
        if (outline.isEmpty())
            painter.drawGlyphRun(offset, run);
        else
            painter.fillPath(outline, painter.pen().brush());
    }
}

// Whether a font draws every glyph of cluster. The layout asks for the same
// clusters again and again as it fits a text: each answer is kept, and the
// answers are dropped once they are many.
bool isDrawn(const QString& cluster, const QFont& font)
{
    constexpr qsizetype answersKept = 4096;
    static QHash<QString, bool> answers;
    const QString key = font.key() + QLatin1Char('\n') + cluster;
    if (const auto known = answers.constFind(key); known != answers.constEnd())
        return *known;
    if (answers.size() >= answersKept)
        answers.clear();
    qreal ascent = 0;
    return answers[key] = drawsEveryGlyph(glyphsOf(cluster, font, nullptr, ascent));
}

// Calls each(from, to, beyond) for the grapheme clusters of text in order;
// beyond tells a cluster with characters beyond the plane.
template <typename Each>
void forEachCluster(const QString& text, Each each)
{
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype from = 0, to = clusters.toNextBoundary(); to > 0; from = to, to = clusters.toNextBoundary())
        each(from, to, beyondBasicPlane(QStringView(text).mid(from, to - from)));
}

qreal baselineIn(const QRectF& rect, int flags, const QFontMetricsF& metrics)
{
    if (flags & Qt::AlignBottom)
        return rect.bottom() - metrics.descent();
    if (flags & Qt::AlignVCenter)
        return rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
    return rect.top() + metrics.ascent();
}

qreal startIn(const QRectF& rect, int flags, qreal width)
{
    if (flags & Qt::AlignRight)
        return rect.right() - width;
    if (flags & Qt::AlignHCenter)
        return rect.left() + (rect.width() - width) / 2;
    return rect.left();
}

} // namespace

QString shownText(const QString& text, const QFont& font)
{
    if (!beyondBasicPlane(text))
        return text;
    QString shown;
    forEachCluster(text, [&](qsizetype from, qsizetype to, bool beyond) {
        const QString cluster = text.mid(from, to - from);
        shown += beyond && !isDrawn(cluster, font) ? QString(replacementMark) : cluster;
    });
    return shown;
}

void drawTextLine(QPainter& painter, const QRectF& rect, int flags, const QString& line, std::vector<OutlinedText>& outlined)
{
    if (!beyondBasicPlane(line)) {
        painter.drawText(rect, flags, line);
        return;
    }
    // Every piece stands where it would in the whole line as shown, so the
    // line is as wide as the layout measured it.
    const QFontMetricsF metrics(painter.font(), painter.device());
    const QString shown = shownText(line, painter.font());
    const qreal start = startIn(rect, flags, metrics.horizontalAdvance(shown));
    const qreal baseline = baselineIn(rect, flags, metrics);
    const qreal emDots = painter.font().pointSizeF() * painter.device()->logicalDpiY() / 72;
    qsizetype shownAt = 0;   // where the cluster begins in shown
    const auto xAt = [&](qsizetype index) { return start + metrics.horizontalAdvance(shown.left(index)); };

    qsizetype plainFrom = 0;   // the run of plain clusters not yet drawn, in line and in shown
    qsizetype plainShownFrom = 0;
    const auto drawPlain = [&](qsizetype to) {
        if (to > plainFrom)
            painter.drawText(QPointF(xAt(plainShownFrom), baseline), line.mid(plainFrom, to - plainFrom));
    };
    forEachCluster(line, [&](qsizetype from, qsizetype to, bool beyond) {
        if (!beyond) {
            shownAt += to - from;
            return;
        }
        drawPlain(from);
        const QString cluster = line.mid(from, to - from);
        qreal ascent = 0;
        QList<QGlyphRun> glyphs = glyphsOf(cluster, painter.font(), painter.device(), ascent);
        const bool drawn = drawsEveryGlyph(glyphs);
        if (!drawn)   // no font has it: the mark, which the layout measured in its place
            glyphs = glyphsOf(QString(replacementMark), painter.font(), painter.device(), ascent);
        const qsizetype shownEnd = shownAt + (drawn ? cluster.size() : 1);
        const QPointF at(xAt(shownAt), baseline);
        drawOutlines(painter, glyphs, ascent, at);
        outlined.push_back({cluster, at, xAt(shownEnd) - at.x(), emDots});
        shownAt = shownEnd;
        plainFrom = to;
        plainShownFrom = shownEnd;
    });
    drawPlain(line.size());
}

} // namespace report
