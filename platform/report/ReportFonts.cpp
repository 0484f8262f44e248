// Report fonts and text measurement on a fixed-resolution reference device.
#include "platform/report/ReportFonts.h"

#include "platform/report/OutlinedText.h"

#include <QImage>
#include <algorithm>

namespace report {
namespace {

constexpr int referenceDpi = 1200;
constexpr qreal mmPerInch = 25.4;
constexpr qreal pointsPerInch = 72;

// Letters up to the end of Latin Extended-B: a text of them is as wide as
// the advances of its letters but for kerning and ligatures.
constexpr char16_t latinLetters = 0x250;

const QImage& referenceDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        // An image keeps its resolution in whole dots per metre: 1200 / 25.4 * 1000 = 47244.09
        // becomes 47244.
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

bool isControl(char16_t letter)
{
    return letter < 0x20 || (letter >= 0x7f && letter < 0xa0);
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

FontMeasure::FontMeasure(const FontSpec& font)
    : font_(toQFont(font)), metrics_(font_, &referenceDevice()), lineHeightMm_(toMm(metrics_.lineSpacing())),
      // A kerning pair moves a letter by far less than a twentieth of an em.
      kerningAllowanceDots_(font.pointSize / pointsPerInch * referenceDpi / 20), advances_(latinLetters, -1)
{
}

qreal FontMeasure::textWidthMm(const QString& text) const
{
    return toMm(metrics_.horizontalAdvance(shownText(text, font_)));   // a mark where no font draws a character
}

bool FontMeasure::surelyFits(QStringView text, qreal widthMm) const
{
    const qreal limitDots = toDots(widthMm);
    qreal boundDots = 0;
    for (const QChar c : text) {
        // Letters from latinLetters on would index past the end of advances_.
        const char16_t letter = c.unicode();
        if (letter >= latinLetters || isControl(letter))
            return false;
        boundDots += advanceDots(letter) + kerningAllowanceDots_;
        if (boundDots > limitDots)
            return false;
    }
    return true;
}

qreal FontMeasure::advanceDots(char16_t letter) const
{
    // This const method fills the cache, so threads cannot share a FontMeasure without a lock.
    qreal& advance = advances_[letter];
    if (advance < 0)
        advance = metrics_.horizontalAdvance(QChar(letter));
    return advance;
}

const FontMeasure& FontMeasures::of(const FontSpec& font)
{
    const auto known = std::find_if(fonts_.begin(), fonts_.end(), [&font](const auto& entry) { return entry.first == font; });
    if (known != fonts_.end())
        return *known->second;
    // The measure sits behind a pointer, so references handed out earlier stay valid when the
    // vector grows.
    return *fonts_.emplace_back(font, std::make_unique<FontMeasure>(font)).second;
}

qreal textWidthMm(const QString& text, const FontSpec& font)
{
    return FontMeasure(font).textWidthMm(text);
}

qreal ascentMm(const FontSpec& font)
{
    return toMm(QFontMetricsF(toQFont(font), &referenceDevice()).ascent());
}

qreal descentMm(const FontSpec& font)
{
    return toMm(QFontMetricsF(toQFont(font), &referenceDevice()).descent());
}

} // namespace report
