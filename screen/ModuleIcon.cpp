// Drawing the module icon.

#include "screen/ModuleIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Paints a ledger sheet and two arrows in a fixed coordinate space 48 units wide, and lets the
// painter's scale fit them to the side asked. paintModuleIcon does the drawing, moduleIconImage
// gives it a transparent image to draw on, and moduleIcon gathers one such image per size into the
// icon.
constexpr int kSize = 48;

void drawSheet(QPainter& painter)
{
    painter.setPen(QPen(QColor(0x2B, 0x4C, 0x7E), 1.5));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(6.5, 3.5, 30, 40), 3, 3);
    painter.fillRect(QRectF(8, 5, 27, 7), QColor(0x3C, 0x6E, 0xB4));
    painter.setPen(QPen(QColor(0x9D, 0xB4, 0xD6), 1));
    for (int line = 0; line < 6; ++line) {
        const qreal y = 17.5 + line * 4.5;
        painter.drawLine(QPointF(10, y), QPointF(33, y));
    }
    painter.drawLine(QPointF(22.5, 14), QPointF(22.5, 41));
}

// All points hang off the tip, and direction only flips their vertical offsets: 1 puts the shaft
// above the tip, so the arrow points down, and -1 turns it upwards. With the tip at y 44 and
// direction 1 the shaft ends at y 29.
void drawArrow(QPainter& painter, const QPointF& tip, qreal direction, const QColor& colour)
{
    QPainterPath arrow;
    arrow.moveTo(tip);
    arrow.lineTo(tip + QPointF(-6, -7 * direction));
    arrow.lineTo(tip + QPointF(-2.5, -7 * direction));
    arrow.lineTo(tip + QPointF(-2.5, -15 * direction));
    arrow.lineTo(tip + QPointF(2.5, -15 * direction));
    arrow.lineTo(tip + QPointF(2.5, -7 * direction));
    arrow.lineTo(tip + QPointF(6, -7 * direction));
    arrow.closeSubpath();
    painter.setPen(QPen(colour.darker(140), 1));
    painter.setBrush(colour);
    painter.drawPath(arrow);
}

} // namespace

void paintModuleIcon(QPainter& painter, qreal side)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(side / kSize, side / kSize);
    drawSheet(painter);
    drawArrow(painter, QPointF(36, 44), 1, QColor(0x2E, 0x9E, 0x4F));
    drawArrow(painter, QPointF(43, 23), -1, QColor(0xD2, 0x45, 0x3C));
    painter.restore();
}

QImage moduleIconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintModuleIcon(painter, size);
    // Painting ends before the image is handed back, so no painter is still active on it.
    painter.end();
    return image;
}

QIcon moduleIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(moduleIconImage(size)));
    return icon;
}
