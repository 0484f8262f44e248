// The screen's font and the scaling of its design positions.

#include "screen/ScreenScale.h"

#include <QFontMetrics>
#include <QWidget>

namespace {

constexpr int kDesignDpi = 96;
constexpr int kTextHeight = 14;

QFont arial(int pixelSize)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

double layoutScale(const QWidget& widget)
{
    return double(widget.logicalDpiY()) / kDesignDpi;
}

QFont screenFont(double scale)
{
    const int wanted = qRound(kTextHeight * scale);
    // The largest size whose line height does not pass the wanted one.
    int size = 1;
    while (QFontMetrics(arial(size + 1)).height() <= wanted)
        ++size;
    return arial(size);
}

QRect scaledRect(int left, int top, int width, int height, double scale)
{
    return QRect(qRound(left * scale), qRound(top * scale), qRound(width * scale), qRound(height * scale));
}
