// Typed numbers: the locale's grouping and decimal separator read for sure,
// every other form refused, and the digits a value carries counted, in the
// host's own locale and in one whose separators are the other way round.

#include "platform/rtl/NumberText.h"

#include <QRandomGenerator>
#include <cmath>
#include <gtest/gtest.h>

namespace {

const QLocale kColombia(QLocale::Spanish, QLocale::Colombia);
const QLocale kUnitedStates(QLocale::English, QLocale::UnitedStates);

// The same text written with a locale's separators: '.' groups, ',' is the
// decimal separator in the case tables.
QString inForm(const char* text, const QLocale& locale)
{
    QString written;
    for (const QChar c : QString::fromUtf8(text))
        written += c == u'.' ? locale.groupSeparator() : c == u',' ? locale.decimalPoint() : QString(c);
    return written;
}

} // namespace

TEST(NumberTextTest, ReadsPlainAndGroupedNumbersInTheLocalesForm)
{
    const struct { const char* text; double value; int digits; int decimals; } cases[] = {
        {"390.000", 390000, 6, 0},
        {"390000", 390000, 6, 0},
        {"390,5", 390.5, 4, 1},
        {"1.234.567,89", 1234567.89, 9, 2},
        {"1234567,89", 1234567.89, 9, 2},
        {"-1.234,50", -1234.5, 5, 1},
        {"+7", 7, 1, 0},
        {"0,005", 0.005, 1, 3},
        {"007", 7, 1, 0},
        {"  12  ", 12, 2, 0},
        {"0", 0, 0, 0},
        {"9.999.999.999.999.999", 9999999999999999.0, 16, 0},
    };
    for (const QLocale& locale : {kColombia, kUnitedStates}) {
        for (const auto& c : cases) {
            const QString text = inForm(c.text, locale);
            const std::optional<rtl::TypedNumber> number = rtl::parseNumber(text, locale);
            ASSERT_TRUE(number) << qPrintable(locale.name()) << " " << qPrintable(text);
            EXPECT_EQ(number->value, c.value) << qPrintable(text);
            EXPECT_EQ(number->significantDigits, c.digits) << qPrintable(text);
            EXPECT_EQ(number->decimals, c.decimals) << qPrintable(text);
        }
    }
}

TEST(NumberTextTest, RefusesWhatItCannotReadForSure)
{
    const char* cases[] = {
        "390.5",        // a group of one digit: a decimal typed with the other separator
        "12.34",
        "1234.567",     // groups start after at most three digits
        "1.2345",
        "1.234,5.6",
        "1,234.5",      // the separators the other way round
        "1,2,3",
        "1.",           // nothing after a group separator
        "1,",           // nothing after the decimal separator
        ",5",
        "",
        "-",
        "- 5",
        "1e5",
        "1 234",
        "12a",
        "0x10",
        "٣",            // digits of another script
    };
    for (const QLocale& locale : {kColombia, kUnitedStates})
        for (const char* c : cases)
            EXPECT_FALSE(rtl::parseNumber(inForm(c, locale), locale)) << qPrintable(locale.name()) << " " << c;
}

TEST(NumberTextTest, EveryNumberWrittenByTheLocaleReadsBackAsItself)
{
    QRandomGenerator random(26);
    for (const QLocale& base : {kColombia, kUnitedStates}) {
        for (int i = 0; i < 2000; ++i) {
            const int digits = random.bounded(1, 16);
            const int decimals = random.bounded(0, std::min(digits, 6) + 1);
            const qint64 scaled = random.bounded(qint64(1), qint64(std::pow(10.0, digits)));
            const double value = (random.bounded(2) ? -1.0 : 1.0) * double(scaled) / std::pow(10.0, decimals);
            QLocale locale = base;
            locale.setNumberOptions(random.bounded(2) ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
            const QString text = locale.toString(value, 'f', decimals);
            const std::optional<rtl::TypedNumber> number = rtl::parseNumber(text, base);
            ASSERT_TRUE(number) << qPrintable(text);
            EXPECT_EQ(number->value, QString::number(value, 'f', decimals).toDouble()) << qPrintable(text);
            EXPECT_LE(number->significantDigits, digits) << qPrintable(text);
        }
    }
}

TEST(NumberTextTest, TheExpectedFormShowsTheLocalesSeparators)
{
    EXPECT_EQ(rtl::expectedNumberForm(kColombia), QStringLiteral("1.234.567,89 o 1234567,89"));
    EXPECT_EQ(rtl::expectedNumberForm(kUnitedStates), QStringLiteral("1,234,567.89 o 1234567.89"));
}
