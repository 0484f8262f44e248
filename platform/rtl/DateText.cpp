// The order of the parts comes from the format; the parts themselves are read
// as plain numbers so that leading zeros and separators are the clerk's choice.

#include "platform/rtl/DateText.h"

#include <QList>
#include <QTime>

namespace rtl {
namespace {

enum class Part { Day, Month, Year };

// The digit count is kept because it decides how a year is read: 24 falls in the window, while
// 0024 is the year 24.
struct Number {
    int value = 0;
    qsizetype digits = 0;
};

// The order of day, month and year in a Qt date format; day-month-year when
// the format names them otherwise.
QList<Part> orderOf(const QString& format)
{
    // A repeated letter counts once, so "MM/dd/yyyy" gives month, day, year. Other characters map
    // to Year but are dropped by the test on c.
    QList<Part> order;
    for (const QChar c : format) {
        const Part part = c == QLatin1Char('d') ? Part::Day : c == QLatin1Char('M') ? Part::Month : Part::Year;
        if ((c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) && !order.contains(part))
            order.append(part);
    }
    // A format that lacks one of the three parts, such as "MM/yyyy", cannot order a full date.
    if (order.size() != 3)
        order = {Part::Day, Part::Month, Part::Year};
    return order;
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char(' ');
}

// Three runs of digits with one separator between them, nothing else.
bool splitNumbers(QStringView text, Number (&numbers)[3])
{
    int count = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        // Past the first number a separator is consumed before each one, and anything left after
        // the third number is refused.
        if (count == 3 || (count > 0 && !isSeparator(text.at(at++))))
            return false;
        Number& number = numbers[count++];
        // Only ASCII digits count. Stopping at five keeps the value from overflowing; a sixth
        // digit is then taken for a missing separator and refused.
        while (at < text.size() && text.at(at).isDigit() && text.at(at).unicode() < 128 && number.digits < 5)
            number.value = number.value * 10 + text.at(at++).digitValue(), ++number.digits;
        // Catches a leading, doubled or trailing separator: "1//2" and "1/2/" both fail here.
        if (number.digits == 0)
            return false;
    }
    return count == 3;
}

int yearOf(const Number& number, int currentYear)
{
    if (number.digits <= 2)
        return windowedYear(number.value, currentYear);
    // Years of three or five digits become 0, which parseDate turns into an invalid date.
    return number.digits == 4 ? number.value : 0;
}

bool twoDigitYears(const QString& format)
{
    // "yyyy" contains "yy" as well, so it has to be excluded.
    return format.contains(QLatin1String("yy")) && !format.contains(QLatin1String("yyyy"));
}

} // namespace

int windowedYear(int twoDigits, int currentYear)
{
    // Seen from 2024 the window starts in 1974. 74 becomes 1974 and stays; 73 becomes 1973, falls
    // before the start and moves to 2073.
    const int first = currentYear - 50;
    int year = first - first % 100 + twoDigits;
    if (year < first)
        year += 100;
    return year;
}

QDate parseDate(QStringView text, const QString& format, int currentYear)
{
    text = text.trimmed();
    Number numbers[3];
    if (!splitNumbers(text, numbers))
        return {};
    // A leading four-digit year is ISO's order, whatever the format says.
    const QList<Part> order = numbers[0].digits == 4 ? QList<Part>{Part::Year, Part::Month, Part::Day} : orderOf(format);
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
        const Number& number = numbers[i];
        switch (order.at(i)) {
        case Part::Day:
            // More than two digits give 0, a day that QDate refuses; the month is handled alike.
            day = number.digits <= 2 ? number.value : 0;
            break;
        case Part::Month:
            month = number.digits <= 2 ? number.value : 0;
            break;
        case Part::Year:
            year = yearOf(number, currentYear);
            break;
        }
    }
    // QDate itself refuses days that do not exist, such as 31/02.
    return year > 0 ? QDate(year, month, day) : QDate();
}

QDateTime parseDateTime(QStringView text, const QString& format, int currentYear)
{
    text = text.trimmed();
    qsizetype split = text.indexOf(QLatin1Char('T'));
    if (split < 0) {
        // The date itself may use a blank as separator: the time follows the last blank.
        split = text.lastIndexOf(QLatin1Char(' '));
        // Without a colon after the last blank the whole text is a date: "31 10 2024" stays in one
        // piece, while "31 10 2024 14:30" is cut before the time.
        if (split >= 0 && !text.mid(split + 1).contains(QLatin1Char(':')))
            split = -1;
    }
    const QDate date = parseDate(split < 0 ? text : text.left(split), format, currentYear);
    // A date alone stands for the start of its day.
    if (!date.isValid() || split < 0)
        return date.isValid() ? date.startOfDay() : QDateTime();
    const QString clock = text.mid(split + 1).trimmed().toString();
    // A single H also takes hours of one digit, as in 9:05. The ISO form is tried last, for times
    // with fractions of a second.
    QTime time = QTime::fromString(clock, QStringLiteral("H:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(clock, QStringLiteral("H:mm"));
    if (!time.isValid())
        time = QTime::fromString(clock, Qt::ISODateWithMs);
    // A time that cannot be read makes the whole result invalid; it does not fall back to the
    // start of the day.
    return time.isValid() ? QDateTime(date, time) : QDateTime();
}

QString formatDate(const QDate& date, const QString& format, int currentYear)
{
    if (!date.isValid())
        return {};
    // Asks whether the two digits would be read back as the same year. Seen from 2024, 1950
    // shortens to 50, which parseDate takes for 2050, so it is written in full.
    if (twoDigitYears(format) && windowedYear(date.year() % 100, currentYear) != date.year())
        return date.toString(QString(format).replace(QLatin1String("yy"), QLatin1String("yyyy")));
    return date.toString(format);
}

QString expectedDateForm(const QString& format)
{
    QString form;
    for (const Part part : orderOf(format)) {
        if (!form.isEmpty())
            form += QLatin1Char('/');
        // The year stays as a placeholder, filled once with "aa" and once with "aaaa" below. The
        // parts are joined with slashes whatever separator the format uses.
        form += part == Part::Day ? QStringLiteral("dd") : part == Part::Month ? QStringLiteral("mm") : QStringLiteral("%1");
    }
    return QStringLiteral("%1 o %2").arg(form.arg(QStringLiteral("aa")), form.arg(QStringLiteral("aaaa")));
}

} // namespace rtl
