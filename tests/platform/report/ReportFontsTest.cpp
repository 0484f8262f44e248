// Measuring report texts: the quick answer from the letters' advances never
// says a text fits a frame narrower than its shaped width, whatever kerning
// and ligatures do, and it does answer for ordinary Latin texts.
#include "platform/report/ReportFonts.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Checks FontMeasure by pairing each of these fonts with each Latin text and comparing surelyFits
// with the shaped width from textWidthMm. A false from surelyFits only means that the text has to
// be measured, whereas a true is a promise, so the cases press hardest on a wrong true. The first
// font also serves the cases of unusual characters and of cutting with an ellipsis.
const std::vector<FontSpec> fonts = {
    {QStringLiteral("Arial"), 8, false, false},
    {QStringLiteral("Arial"), 8, true, false},
    {QStringLiteral("Arial"), 6.5, false, true},
    {QStringLiteral("Arial"), 14, true, true},
    {QStringLiteral("Times New Roman"), 10, false, false},
    {QStringLiteral("Courier New"), 9, false, false},
};

// Kerning pairs, ligatures, accents, digits and blanks.
const QStringList latinTexts = {
    QStringLiteral("AVATAR WAVE Tý LT-Yo"),
    QStringLiteral("office affluent fjord"),
    QStringLiteral("ÑANDÚ CAÑÓN año Über ǅemal"),
    QStringLiteral("3.900.000,00"),
    QStringLiteral("(1.234,56)"),
    QStringLiteral("W"),
    QStringLiteral("JORGE ENRIQUE RAMIREZ GOMEZ  "),
    QStringLiteral("Movimiento Detallado Contable Interfaz Orvan"),
};

TEST(FontMeasure, ALatinTextSurelyFitsOnlyAFrameAtLeastAsWideAsItsShapedWidth)
{
    for (const FontSpec& fontSpec : fonts) {
        const FontMeasure font(fontSpec);
        for (const QString& text : latinTexts) {
            SCOPED_TRACE((fontSpec.family + QLatin1Char(' ') + QString::number(fontSpec.pointSize) + QLatin1Char(' ') + text).toStdString());
            const qreal widthMm = font.textWidthMm(text);
            EXPECT_DOUBLE_EQ(widthMm, textWidthMm(text, fontSpec));
            // A thousandth of a millimetre short must already be refused.
            EXPECT_FALSE(font.surelyFits(text, widthMm - 0.001));
            // The estimate may exceed the shaped width, so the frame is generous: a 10 mm text is
            // asked about 16 mm.
            EXPECT_TRUE(font.surelyFits(text, widthMm * 1.5 + 1));
        }
    }
}

TEST(FontMeasure, TextsOutsideTheLatinLettersOrWithControlsAreAlwaysMeasured)
{
    const FontMeasure font(fonts.front());
    // At 1000 mm width is no obstacle, so a false here comes from the characters alone.
    for (const QString& text : {QStringLiteral("αβγ"), QStringLiteral("ملف"), QStringLiteral("e\u0301"),
                                QStringLiteral("línea\nsiguiente"), QStringLiteral("a\tb")})
        EXPECT_FALSE(font.surelyFits(text, 1000)) << text.toStdString();
    EXPECT_TRUE(font.surelyFits(QString(), 0));
}

} // namespace
