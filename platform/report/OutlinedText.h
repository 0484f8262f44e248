#pragma once
// Drawing a line of text whose characters the PDF writer cannot all carry
// as text. The writer maps glyphs back to characters of the Basic
// Multilingual Plane only, so an emoji or a musical symbol would be ink with
// nothing behind it in the text layer. Such a character is drawn as the
// outline of its glyph instead, ink only, and reported, so that the PDF puts
// it back as invisible text in the same place. A character no font on the
// machine draws is drawn as the replacement mark U+FFFD and reported as
// itself.

#include <QPointF>
#include <QRectF>
#include <QString>
#include <vector>

class QFont;
class QPainter;

namespace report {

// A character, or a cluster of them shown as one, drawn as outlines; in the
// painter's device units.
struct OutlinedText {
    QString text;
    QPointF baseline;   // the left end of its advance, on the baseline
    qreal width = 0;
    qreal emDots = 0;   // the size of the font it was set in
};

// The text as drawTextLine shows it in font: each cluster beyond the plane
// that no font draws replaced by U+FFFD, so that the layout measures the
// room the mark takes. Any other text is returned as it is.
QString shownText(const QString& text, const QFont& font);

// Draws line (no line feed) in rect with the painter's font and pen; flags
// align it across and, at the top, the bottom or the middle, down. A line of
// the Basic Multilingual Plane only is drawn as text just as drawText does;
// the runs of any other are appended to outlined.
void drawTextLine(QPainter& painter, const QRectF& rect, int flags, const QString& line,
                  std::vector<OutlinedText>& outlined);

} // namespace report
