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
// Locales that write numbers unlike those two: a minus sign (Sweden),
// groups of two (India), their own digits, separators and a sign with a
// direction mark (Egypt, Iran), a narrow no-break space (France), an
// apostrophe (Switzerland).
const QLocale kOtherForms[] = {QLocale(QLocale::Swedish, QLocale::Sweden), QLocale(QLocale::English, QLocale::India),
                               QLocale(QLocale::Arabic, QLocale::Egypt), QLocale(QLocale::Persian, QLocale::Iran),
                               QLocale(QLocale::French, QLocale::France), QLocale(QLocale::German, QLocale::Switzerland)};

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
        {"\u00a012\u202f\u3000", 12, 2, 0},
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
    QList<QLocale> locales = {kColombia, kUnitedStates};
    for (const QLocale& other : kOtherForms)
        locales.append(other);
    for (const QLocale& base : locales) {
        for (int i = 0; i < 2000; ++i) {
            const int digits = random.bounded(1, 16);
            const int decimals = random.bounded(0, std::min(digits, 6) + 1);
            const qint64 scaled = random.bounded(qint64(1), qint64(std::pow(10.0, digits)));
            const double value = (random.bounded(2) ? -1.0 : 1.0) * double(scaled) / std::pow(10.0, decimals);
            QLocale locale = base;
            locale.setNumberOptions(random.bounded(2) ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
            const QString text = locale.toString(value, 'f', decimals);
            const std::optional<rtl::TypedNumber> number = rtl::parseNumber(text, base);
            ASSERT_TRUE(number) << qPrintable(base.name()) << " " << qPrintable(text);
            EXPECT_EQ(number->value, QString::number(value, 'f', decimals).toDouble()) << qPrintable(text);
            EXPECT_LE(number->significantDigits, digits) << qPrintable(text);
        }
    }
}

TEST(NumberTextTest, ReadsTheSignsDigitsAndGroupsOfEachLocale)
{
    const QLocale sweden(QLocale::Swedish, QLocale::Sweden);
    const QLocale india(QLocale::English, QLocale::India);
    const QLocale egypt(QLocale::Arabic, QLocale::Egypt);
    const struct { const QLocale& locale; const char* text; std::optional<double> value; } cases[] = {
        {sweden, "\u22125", -5},
        {sweden, "-5", -5},
        {sweden, "1 234,5", 1234.5},
        {sweden, "1\u00a0234,5", 1234.5},
        {sweden, "--5", std::nullopt},
        {sweden, "\u2212-5", std::nullopt},
        {india, "12,34,567.5", 1234567.5},
        {india, "1,234.5", 1234.5},
        {india, "1,234,567.5", std::nullopt},     // groups of three after the last: not India's form
        {india, "1,23,4567", std::nullopt},
        {egypt, "\u0661\u0662\u0663", 123},
        {egypt, "\u0661\u066c\u0662\u0663\u0664\u066b\u0665", 1234.5},
        {egypt, "\u061c-\u0665", -5},
        {kColombia, "\u22125", -5},
        {kColombia, "\uff15", std::nullopt},     // a full-width digit
        {kColombia, "\u0665", std::nullopt},     // a digit of a script not the locale's
    };
    for (const auto& c : cases) {
        const std::optional<rtl::TypedNumber> number = rtl::parseNumber(QString::fromUtf8(c.text), c.locale);
        ASSERT_EQ(number.has_value(), c.value.has_value()) << qPrintable(c.locale.name()) << " " << c.text;
        if (number) {
            EXPECT_EQ(number->value, *c.value) << qPrintable(c.locale.name()) << " " << c.text;
        }
    }
}

TEST(NumberTextTest, MinusZeroIsZeroWithoutASign)
{
    for (const char* text : {"-0", "-0,00", "\u22120"}) {
        const std::optional<rtl::TypedNumber> number = rtl::parseNumber(QString::fromUtf8(text), kColombia);
        ASSERT_TRUE(number) << text;
        EXPECT_FALSE(std::signbit(number->value)) << text;
    }
}

TEST(NumberTextTest, TheExpectedFormShowsTheLocalesSeparators)
{
    EXPECT_EQ(rtl::expectedNumberForm(kColombia), QStringLiteral("1.234.567,89 o 1234567,89"));
    EXPECT_EQ(rtl::expectedNumberForm(kUnitedStates), QStringLiteral("1,234,567.89 o 1234567.89"));
}
