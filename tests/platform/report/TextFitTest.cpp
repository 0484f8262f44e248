// Fitting texts to their frames. Generated texts (words of every length,
// runs of blanks, line feeds, accents, letters drawn of several characters)
// broken at generated widths, each checked against what a line break must
// keep: every letter in its order, each paragraph on lines of its own, no
// line wider than the frame unless it is one letter, and a line ends only
// where the next word would not fit. What a fitter keeps of the texts it
// shaped never answers for another frame width, font or text.
#include "platform/report/TextFit.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <gtest/gtest.h>

using namespace report;

namespace {

constexpr qreal fitMarginMm = 0.3;   // the renderers' allowance, as the fitter keeps it

const FontSpec regular{QStringLiteral("Arial"), 8, false, false};

PageItem fitted(TextFit& fit, const QString& text, qreal widthMm, const FontSpec& font = regular, int* lines = nullptr)
{
    PageItem item;
    item.text = text;
    item.font = font;
    const int count = fit.fit(item, widthMm);
    if (lines)
        *lines = count;
    return item;
}

QString withoutBlanks(QString text)
{
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char('\n'));
    return text;
}

int letterCount(const QString& text)
{
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (letters.toNextBoundary() > 0)
        ++count;
    return count;
}

QString generatedText(QRandomGenerator& random)
{
    static const QStringList pieces = {QStringLiteral("a"), QStringLiteral("ñ"), QStringLiteral("É"), QStringLiteral("W"),
                                       QStringLiteral("e\u0301"), QStringLiteral("7"), QStringLiteral("ü"), QStringLiteral("i")};
    QString text;
    const int words = 1 + int(random.bounded(30));
    for (int w = 0; w < words; ++w) {
        if (w > 0) {
            const int kind = int(random.bounded(10));
            text += kind == 0 ? QStringLiteral("\n") : kind == 1 ? QStringLiteral("   ") : QStringLiteral(" ");
        }
        // Mostly words of a name, now and then one longer than any frame.
        const int length = random.bounded(12) == 0 ? 40 + int(random.bounded(60)) : 1 + int(random.bounded(12));
        for (int i = 0; i < length; ++i)
            text += pieces.at(int(random.bounded(pieces.size())));
    }
    return text;
}

TEST(TextFit, BrokenLinesKeepEveryLetterAndEachLineIsFullAndWithinTheFrame)
{
    QRandomGenerator random(27);
    FontMeasures fonts;
    TextFit fit(fonts);
    const FontMeasure& measure = fonts.of(regular);
    for (int round = 0; round < 400; ++round) {
        const QString text = generatedText(random);
        const qreal widthMm = 5 + random.bounded(120.0);
        SCOPED_TRACE(text.toStdString() + " in " + std::to_string(widthMm) + " mm");
        int count = 0;
        const PageItem item = fitted(fit, text, widthMm, regular, &count);
        const QStringList lines = item.text.split(QLatin1Char('\n'));
        EXPECT_EQ(count, lines.size());
        EXPECT_EQ(item.font, regular) << "a text is not drawn smaller";
        EXPECT_EQ(withoutBlanks(item.text), withoutBlanks(text)) << "every letter kept, in order";
        EXPECT_GE(lines.size(), text.count(QLatin1Char('\n')) + 1) << "a line feed always starts a line";
        const qreal limitMm = widthMm - fitMarginMm;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString& line = lines[i];
            if (letterCount(line) > 1) {
                EXPECT_LE(measure.textWidthMm(line), limitMm) << line.toStdString();
            }
            EXPECT_FALSE(line.endsWith(QLatin1Char(' '))) << line.toStdString();
            if (i + 1 == lines.size() || line.isEmpty())
                continue;
            // Unless the text broke there itself, the next line's first word
            // did not fit after the blanks between them.
            const QString next = lines[i + 1].section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
            const QRegularExpressionMatch gap =
                QRegularExpression(QRegularExpression::escape(line) + QStringLiteral("( +)") + QRegularExpression::escape(next))
                    .match(text);
            if (gap.hasMatch() && !next.isEmpty()) {
                EXPECT_GT(measure.textWidthMm(line + gap.captured(1) + next), limitMm)
                    << line.toStdString() << " | " << next.toStdString();
            }
        }
    }
}

TEST(TextFit, ANumberShrinksOnOneLineAndATextThatFitsStaysAsItIs)
{
    const struct {
        const char* text;
        qreal widthMm;
        bool shrinks;
    } cases[] = {
        {"-99.999.999.999.999,99", 19, true},
        {"3.900.000,00", 30, false},
        {"CAJA DE COMPENSACIÓN   ", 60, false},   // padded: the padding stays
    };
    FontMeasures fonts;
    TextFit fit(fonts);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int lines = 0;
        const PageItem item = fitted(fit, QString::fromUtf8(c.text), c.widthMm, regular, &lines);
        EXPECT_EQ(lines, 1);
        EXPECT_EQ(item.text, QString::fromUtf8(c.text));
        EXPECT_EQ(item.font.pointSize < regular.pointSize, c.shrinks);
        EXPECT_LE(textWidthMm(item.text.trimmed(), item.font), c.widthMm);
    }
}

// Shrinking stops at a size still read: an amount longer than that, or
// digits apart by blanks (a description, not a number), wrap at the regular
// size instead, every character kept and each line within the frame.
TEST(TextFit, ANumberTooLongForTheSmallestSizeAndDigitsApartByBlanksWrapInsteadOfShrinking)
{
    const QLocale colombian(QLocale::Spanish, QLocale::Colombia);
    const struct {
        QString text;
        qreal widthMm;
    } cases[] = {
        {colombian.toString(-1e300, 'f', 2), 19},
        {colombian.toString(1e60, 'f', 2), 19},
        {QStringLiteral("1 2 3 4 5 6 7 8 9 0 ").repeated(15), 111},
        {QStringLiteral("2024 12 30"), 10},
    };
    FontMeasures fonts;
    TextFit fit(fonts);
    const FontMeasure& measure = fonts.of(regular);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        int count = 0;
        const PageItem item = fitted(fit, c.text, c.widthMm, regular, &count);
        const QStringList lines = item.text.split(QLatin1Char('\n'));
        EXPECT_GT(count, 1);
        EXPECT_EQ(count, lines.size());
        EXPECT_EQ(item.font, regular) << "not drawn smaller";
        EXPECT_EQ(withoutBlanks(item.text), withoutBlanks(c.text)) << "every character kept, in order";
        for (const QString& line : lines)
            EXPECT_LE(measure.textWidthMm(line), c.widthMm - fitMarginMm) << line.toStdString();
    }
}

TEST(TextFit, EachTextFitsItsOwnFrameAndFontWhateverWasFittedBefore)
{
    const struct {
        const char* text;
        qreal widthMm;
        bool bold;
    } cases[] = {
        {"APORTE SALUD EMPLEADO DICIEMBRE 2024", 30, false},
        {"APORTE SALUD EMPLEADO DICIEMBRE 2024", 30, true},
        {"APORTE SALUD EMPLEADO DICIEMBRE 2024", 80, false},
        {"APORTE SALUD EMPLEADO DICIEMBRE 2024", 20, false},
        {"APORTE SALUD EMPLEADO DICIEMBRE 2024   ", 80, false},
        {"3.900.000,00", 12, false},
        {"3.900.000,00", 30, false},
        {"3.900.000,00", 12, true},
        {"JORGE ENRIQUE\nRAMIREZ", 25, false},
        {"JORGE ENRIQUE\r\nRAMIREZ", 25, false},
    };
    FontMeasures sharedFonts;
    TextFit shared(sharedFonts);
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.widthMm) + (c.bold ? " bold" : ""));
            const FontSpec font{QStringLiteral("Arial"), 8, c.bold, false};
            FontMeasures freshFonts;
            TextFit fresh(freshFonts);
            const PageItem expected = fitted(fresh, QString::fromUtf8(c.text), c.widthMm, font);
            const PageItem item = fitted(shared, QString::fromUtf8(c.text), c.widthMm, font);
            EXPECT_EQ(item.text, expected.text);
            EXPECT_EQ(item.font, expected.font);
            EXPECT_FALSE(item.text.contains(QLatin1Char('\r'))) << "no control character is drawn";
        }
    }
}

} // namespace
