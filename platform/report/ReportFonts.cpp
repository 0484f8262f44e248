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

qreal toMm(qreal dots)
{
    return dots / referenceDpi * mmPerInch;
}

qreal toDots(qreal mm)
{
    return mm / mmPerInch * referenceDpi;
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
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, toDots(widthMm), 1e9), Qt::TextWordWrap, text);
    return toMm(bounds.height());
}

qreal textWidthMm(const QString& text, const FontSpec& font)
{
    return toMm(QFontMetricsF(toQFont(font), &referenceDevice()).horizontalAdvance(text));
}

qreal lineHeightMm(const FontSpec& font)
{
    return toMm(QFontMetricsF(toQFont(font), &referenceDevice()).lineSpacing());
}

qreal ascentMm(const FontSpec& font)
{
    return toMm(QFontMetricsF(toQFont(font), &referenceDevice()).ascent());
}

qreal descentMm(const FontSpec& font)
{
    return toMm(QFontMetricsF(toQFont(font), &referenceDevice()).descent());
}

QString elidedText(const QString& text, const FontSpec& font, qreal widthMm)
{
    const QFontMetricsF metrics(toQFont(font), &referenceDevice());
    const QString cut = metrics.elidedText(text, Qt::ElideRight, toDots(widthMm));
    if (cut == text || cut.size() < 2)
        return cut;
    const QString kept = cut.chopped(1);   // without the ellipsis
    const qsizetype blank = kept.lastIndexOf(QLatin1Char(' '));
    if (blank > 0 && text.at(kept.size()) != QLatin1Char(' ')) {
        const QString words = kept.left(blank).trimmed();
        if (!words.isEmpty() && metrics.horizontalAdvance(words) >= toDots(widthMm) / 2)
            return words + QChar(0x2026);
    }
    return cut;
}

} // namespace report
