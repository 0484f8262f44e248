// Simple line drawings on a transparent square, one function per glyph
// family; the palette's text colour keeps them readable on any theme.

#include "framework/kit/Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kit {

namespace {

// Paints icons as line art in a space of 16 by 16 units, which glyphIcon() scales to the requested
// pixel size. The glyph is offered to each drawing family in turn; a family draws its own and
// ignores the rest through its default case, so a new glyph needs a case in just one of them. The
// dark pen set in glyphIcon() serves the lines and, through its colour, the filled arrow heads,
// while the product mark sets its own pen and brush.
void triangle(QPainter& p, qreal x, qreal dir)
{
    // An arrow head pointing left (dir -1) or right (dir 1) with its tip at x.
    QPainterPath path;
    path.moveTo(x, 8);
    // The base lies 5 units behind the tip: a tip at 10 pointing right puts it at 5, a tip at 6
    // pointing left at 11.
    path.lineTo(x - 5 * dir, 3);
    path.lineTo(x - 5 * dir, 13);
    path.closeSubpath();
    p.fillPath(path, p.pen().color());
}

void drawArrow(QPainter& p, Glyph glyph)
{
    switch (glyph) {
    case Glyph::First: p.drawLine(QLineF(4, 3, 4, 13)); triangle(p, 5, -1); break;
    case Glyph::Prior: triangle(p, 6, -1); break;
    case Glyph::Next: triangle(p, 10, 1); break;
    case Glyph::Last: p.drawLine(QLineF(12, 3, 12, 13)); triangle(p, 11, 1); break;
    default: break;
    }
}

void drawEditing(QPainter& p, Glyph glyph)
{
    switch (glyph) {
    case Glyph::Insert: p.drawLine(QLineF(8, 3, 8, 13)); p.drawLine(QLineF(3, 8, 13, 8)); break;
    case Glyph::Delete: p.drawLine(QLineF(3, 8, 13, 8)); break;
    case Glyph::Edit: p.drawLine(QLineF(4, 12, 12, 4)); p.drawLine(QLineF(3, 13, 5, 13)); break;
    case Glyph::Post: p.drawPolyline(QPolygonF({{3, 8}, {6, 12}, {13, 4}})); break;
    case Glyph::Cancel: p.drawLine(QLineF(4, 4, 12, 12)); p.drawLine(QLineF(12, 4, 4, 12)); break;
    case Glyph::Refresh:
        // Qt takes arc angles in sixteenths of a degree, counterclockwise from three o'clock;
        // starting at 30 and spanning 300 leaves a gap of 60 degrees on the right for the arrow
        // head.
        p.drawArc(QRectF(3, 3, 10, 10), 30 * 16, 300 * 16);
        p.drawLine(QLineF(12, 3, 12, 6.5)); p.drawLine(QLineF(12, 6.5, 9, 6.5));
        break;
    default: break;
    }
}

void drawTool(QPainter& p, Glyph glyph)
{
    switch (glyph) {
    case Glyph::Magnifier:
        p.drawEllipse(QRectF(2.5, 2.5, 8, 8));
        p.drawLine(QLineF(9.5, 9.5, 14, 14));
        break;
    case Glyph::Calendar:
        p.drawRect(QRectF(2.5, 3.5, 11, 10));
        p.drawLine(QLineF(2.5, 6.5, 13.5, 6.5));
        for (int x = 5; x <= 11; x += 3)
            for (int y = 9; y <= 11; y += 2)
                p.drawPoint(QPointF(x, y));
        break;
    case Glyph::Notes:
        p.drawRect(QRectF(3.5, 2.5, 9, 11));
        for (int y = 5; y <= 11; y += 2)
            p.drawLine(QLineF(5.5, y, 10.5, y));
        break;
    case Glyph::Filter:
        p.drawPolygon(QPolygonF({{2.5, 3}, {13.5, 3}, {9, 8}, {9, 13}, {7, 12}, {7, 8}}));
        break;
    default: break;
    }
}

void drawProductMark(QPainter& p)
{
    // A "Z" over a blue disc, the suite's mark.
    p.setBrush(QColor(0x1f, 0x4e, 0x8c));
    // Keeps the dark outline off the disc; the letter then needs a pen of its own.
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    p.setPen(QPen(Qt::white, 1.8));
    p.drawPolyline(QPolygonF({{4.5, 4.5}, {11.5, 4.5}, {4.5, 11.5}, {11.5, 11.5}}));
}

} // namespace

QIcon glyphIcon(Glyph glyph, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Pen widths scale with the coordinates: at size 32 the 1.3 pen draws 2.6 pixels wide.
    p.scale(size / 16.0, size / 16.0);
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.3));
    drawArrow(p, glyph);
    drawEditing(p, glyph);
    drawTool(p, glyph);
    if (glyph == Glyph::ProductMark)
        drawProductMark(p);
    // Painting must be finished before the pixmap is handed to the icon.
    p.end();
    return QIcon(pixmap);
}

} // namespace kit
