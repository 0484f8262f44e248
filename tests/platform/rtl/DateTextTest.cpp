// Typed dates: the hundred-year window of two-digit years, four-digit years,
// real days only, in the order of the short date formats the host runs with.

#include "platform/rtl/DateText.h"

#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The short date forms the host runs with: its own on a machine without a
// locale, and a common one of another order.
QStringList hostDateFormats()
{
    // The Colombian form puts the day first and the American one the month, so a parser that
    // ignores the format fails on one of them. The order matters: the separators test takes the
    // first entry.
    return {QLocale(QLocale::Spanish, QLocale::Colombia).dateFormat(QLocale::ShortFormat),
            QLocale(QLocale::English, QLocale::UnitedStates).dateFormat(QLocale::ShortFormat)};
}

// What a clerk types for that day in the format's order.
QString typed(QString format, int day, int month, const QString& year)
{
    // The year goes in last and exactly as given, however many y's the format has: day 31, month
    // 10 and year "7" in d/MM/yy give 31/10/7.
    format.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("\x01"));
    // Padded to two digits even where the format has a single d; the separators test relies on
    // finding "05" and "03".
    format.replace(QRegularExpression(QStringLiteral("d+")), QString::number(day).rightJustified(2, QLatin1Char('0')));
    format.replace(QRegularExpression(QStringLiteral("M+")), QString::number(month).rightJustified(2, QLatin1Char('0')));
    return format.replace(QStringLiteral("\x01"), year);
}

} // namespace

// The window runs from currentYear - 50 to currentYear + 49, which for 2026 is 1976 to 2075. Two
// digits name exactly one year in it.
TEST(DateTextTest, TwoDigitYearsFallInTheWindowThatStartsFiftyYearsBack)
{
    const int now = QDate::currentDate().year();
    // In 2099 the window is 2049 to 2148, so "49" is 2049 but "48" is already 2148. A single digit
    // counts as a two-digit year, and four digits are taken as they are, even outside the window
    // as with 1924.
    const struct { const char* year; int currentYear; int expected; } cases[] = {
        {"00", 2026, 2000},
        {"24", 2026, 2024},
        {"75", 2026, 2075},   // last year of the window
        {"76", 2026, 1976},   // first year of the window
        {"99", 2026, 1999},
        {"7", 2026, 2007},
        {"26", 2026, 2026},
        {"49", 2099, 2049},
        {"50", 2099, 2050},   // the window of 2099 starts in 2049
        {"48", 2099, 2148},
        {"2024", 2026, 2024},
        {"1924", 2026, 1924},
        {"2099", 2026, 2099},
    };
    for (const QString& format : hostDateFormats()) {
        for (const auto& c : cases) {
            // Day 31 cannot be a month, so swapping the parts gives no valid date instead of a
            // wrong one that might pass.
            const QString text = typed(format, 31, 10, QString::fromLatin1(c.year));
            EXPECT_EQ(rtl::parseDate(text, format, c.currentYear), QDate(c.expected, 10, 31))
                << qPrintable(format) << " " << qPrintable(text) << " in " << c.currentYear;
        }
        const QString thisYear = QString::number(now % 100).rightJustified(2, QLatin1Char('0'));
        // Without a third argument the window follows today's date, hence the expected years are
        // derived from now.
        EXPECT_EQ(rtl::parseDate(typed(format, 1, 2, thisYear), format), QDate(now, 2, 1)) << "the current year";
        // With now at 2026 this types "76" and expects 1976; the next check types "75" and expects
        // 2075.
        EXPECT_EQ(rtl::parseDate(typed(format, 1, 2, QString::number(now - 50).right(2)), format), QDate(now - 50, 2, 1))
            << "fifty years back opens the window";
        EXPECT_EQ(rtl::parseDate(typed(format, 1, 2, QString::number(now - 51).right(2)), format), QDate(now + 49, 2, 1))
            << "one more year back is the window's last year";
    }
}

TEST(DateTextTest, OnlyRealDaysInTheFormatsOrderOrIsoAreDates)
{
    // QDate() stands for a refusal, and two invalid dates compare equal. "00" becomes 2000, a leap
    // year, so its 29 February exists, unlike that of 2025.
    const struct { int day; int month; const char* year; QDate expected; } cases[] = {
        {29, 2, "24", QDate(2024, 2, 29)},
        {29, 2, "2024", QDate(2024, 2, 29)},
        {29, 2, "25", QDate()},
        {29, 2, "2025", QDate()},
        {29, 2, "00", QDate(2000, 2, 29)},
        {31, 4, "24", QDate()},
        {0, 1, "24", QDate()},
        {1, 13, "24", QDate()},
        {1, 1, "024", QDate()},   // three digits are no year
    };
    for (const QString& format : hostDateFormats()) {
        for (const auto& c : cases) {
            const QString text = typed(format, c.day, c.month, QString::fromLatin1(c.year));
            EXPECT_EQ(rtl::parseDate(text, format, 2026), c.expected) << qPrintable(format) << " " << qPrintable(text);
        }
        // ISO order is accepted whatever order the format has.
        EXPECT_EQ(rtl::parseDate(u"2024-10-31", format), QDate(2024, 10, 31)) << "ISO in " << qPrintable(format);
        // Near misses: missing parts, a part too many, a letter inside a number, a word and a
        // doubled separator. Each must be refused whole, not read as far as it goes.
        for (const char16_t* wrong : {u"", u"31", u"31/10", u"31/10/24/1", u"31/1x/24", u"hoy", u"31//10/24"})
            EXPECT_FALSE(rtl::parseDate(wrong, format).isValid()) << qPrintable(QString::fromUtf16(wrong));
    }
}

TEST(DateTextTest, SeparatorsLeadingZerosAndTimesAreTheClerksChoice)
{
    const QString format = hostDateFormats().constFirst();
    const QDate day = rtl::parseDate(typed(format, 5, 3, QStringLiteral("24")), format, 2026);
    ASSERT_EQ(day, QDate(2024, 3, 5));
    QString loose = typed(format, 5, 3, QStringLiteral("24"));
    // Turns 05/03/24 into 5/3/24; the year "24" contains neither pattern and stays intact.
    loose.replace(QStringLiteral("05"), QStringLiteral("5")).replace(QStringLiteral("03"), QStringLiteral("3"));
    EXPECT_EQ(rtl::parseDate(loose, format, 2026), day) << qPrintable(loose);
    // replace() changes the string in place, so it works on a copy; loose is needed again below.
    EXPECT_EQ(rtl::parseDate(QString(loose).replace(QLatin1Char('/'), QLatin1Char('-')), format, 2026), day);
    EXPECT_EQ(rtl::parseDate(QString(loose).replace(QLatin1Char('/'), QLatin1Char('.')), format, 2026), day);
    EXPECT_EQ(rtl::parseDateTime(loose + QStringLiteral(" 14:30"), format, 2026), QDateTime(day, QTime(14, 30)));
    EXPECT_EQ(rtl::parseDateTime(loose + QStringLiteral(" 14:30:05"), format, 2026), QDateTime(day, QTime(14, 30, 5)));
    EXPECT_EQ(rtl::parseDateTime(u"2024-03-05T08:00:00", format, 2026), QDateTime(day, QTime(8, 0)));
    // An impossible hour makes the whole value invalid; the date is not kept without its time.
    EXPECT_FALSE(rtl::parseDateTime(loose + QStringLiteral(" 25:00"), format, 2026).isValid());
}

TEST(DateTextTest, AFormattedDateReadsBackAsTheSameDay)
{
    for (const QString& format : hostDateFormats()) {
        // 1976 and 2075 are the edges of the window for 2026. 1975, 2076 and 1924 lie outside,
        // where two digits would read back as 2075, 1976 and 2024, so formatDate has to write more
        // of the year there.
        for (const QDate& date : {QDate(2024, 10, 31), QDate(1976, 1, 1), QDate(1975, 12, 31), QDate(2075, 12, 31),
                                  QDate(2076, 1, 1), QDate(1924, 10, 31)}) {
            const QString shown = rtl::formatDate(date, format, 2026);
            EXPECT_EQ(rtl::parseDate(shown, format, 2026), date) << qPrintable(format) << " " << qPrintable(shown);
        }
        EXPECT_EQ(rtl::formatDate(QDate(2024, 10, 31), format, 2026), QDate(2024, 10, 31).toString(format))
            << "a year of the window keeps the format's own form";
    }
}
