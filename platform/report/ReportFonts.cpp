// Report fonts and text measurement on a fixed-resolution reference device.
#include "platform/report/ReportFonts.h"

#include <QFontMetricsF>
#include <QImage>

namespace report {
namespace {

constexpr int referenceDpi = 1200;
constexpr qreal mmPerInch = 25.4;

const QImage& referenceDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(referenceDpi / mmPerInch * 1000);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

} // namespace

QFont toQFont(const FontSpec& font, qreal pointScale)
{
    QFont result(font.family);
    result.setPointSizeF(font.pointSize * pointScale);
    result.setBold(font.bold);
    result.setItalic(font.italic);
    return result;
}

qreal wrappedTextHeightMm(const QString& text, const FontSpec& font, qreal widthMm)
{
    const QFontMetricsF metrics(toQFont(font), &referenceDevice());
    const qreal widthDots = widthMm / mmPerInch * referenceDpi;
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, widthDots, 1e9), Qt::TextWordWrap, text);
    return bounds.height() / referenceDpi * mmPerInch;
}

} // namespace report
