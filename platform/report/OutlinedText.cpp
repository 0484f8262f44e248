// Lines of text with characters beyond the Basic Multilingual Plane, drawn
// as text where the PDF writer can carry it and as outlines elsewhere.
#include "platform/report/OutlinedText.h"

#include <QFontMetricsF>
#include <QGlyphRun>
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

// The glyphs the painter's font (or a fallback font) gives text, laid out
// from the origin on its baseline.
QList<QGlyphRun> glyphsOf(const QString& text, const QPainter& painter, qreal& ascent)
{
    QTextLayout layout(text, painter.font(), painter.device());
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

void drawTextLine(QPainter& painter, const QRectF& rect, int flags, const QString& line, std::vector<OutlinedText>& outlined)
{
    if (!beyondBasicPlane(line)) {
        painter.drawText(rect, flags, line);
        return;
    }
    // Every piece stands where it would in the whole line, so the line is
    // as wide as the layout measured it.
    const QFontMetricsF metrics(painter.font(), painter.device());
    const qreal start = startIn(rect, flags, metrics.horizontalAdvance(line));
    const qreal baseline = baselineIn(rect, flags, metrics);
    const qreal emDots = painter.font().pointSizeF() * painter.device()->logicalDpiY() / 72;
    const auto xAt = [&](qsizetype index) { return start + metrics.horizontalAdvance(line.left(index)); };

    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, line);
    qsizetype plainFrom = 0;   // the run of plain clusters not yet drawn
    const auto drawPlain = [&](qsizetype to) {
        if (to > plainFrom)
            painter.drawText(QPointF(xAt(plainFrom), baseline), line.mid(plainFrom, to - plainFrom));
    };
    for (qsizetype from = 0, to = clusters.toNextBoundary(); to > 0; from = to, to = clusters.toNextBoundary()) {
        const QString cluster = line.mid(from, to - from);
        if (!beyondBasicPlane(cluster))
            continue;
        drawPlain(from);
        plainFrom = to;
        const QPointF at(xAt(from), baseline);
        const qreal width = xAt(to) - at.x();
        qreal ascent = 0;
        QList<QGlyphRun> glyphs = glyphsOf(cluster, painter, ascent);
        QPointF drawnAt = at;
        if (!drawsEveryGlyph(glyphs)) {   // no font has it: the mark, centred in its room
            glyphs = glyphsOf(QString(replacementMark), painter, ascent);
            drawnAt.rx() += (width - metrics.horizontalAdvance(replacementMark)) / 2;
        }
        drawOutlines(painter, glyphs, ascent, drawnAt);
        outlined.push_back({cluster, at, width, emDots});
    }
    drawPlain(line.size());
}

} // namespace report
