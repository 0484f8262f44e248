/*
 * Converts values between the types a field is read or assigned as, and renders them as text in
 * the process locale. Assignment goes through toFieldType, which turns blank text into null for
 * numbers and dates before the per-type helpers run; the readings toInteger, toFloat and
 * toDateTime answer null themselves and use the same helpers. Text that does not parse raises
 * rtl::EConvertError, while an integer out of range raises DatabaseError. Nothing is cached here:
 * the locale and the date format are looked up on each call.
 */
#include "platform/dataset/FieldValue.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace dataset::values {
namespace {

QLocale plainLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

struct IntegerRange {
    qint64 low;
    qint64 high;
};

IntegerRange rangeOf(FieldType type)
{
    if (type == FieldType::SmallInt)
        return {std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
    return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
}

// Takes the value as text so that a typed number is quoted as it was typed. It never returns, so
// callers narrow to 32 bits right after it.
[[noreturn]] void refuseRange(FieldType type, const QString& shown)
{
    const IntegerRange range = rangeOf(type);
    throw DatabaseError(QStringLiteral("El valor %1 está fuera del rango permitido, de %2 a %3")
                            .arg(shown).arg(range.low).arg(range.high));
}

// The comparison is made in 64 bits before narrowing; otherwise 4294967297 would wrap to 1 and
// pass. For a SmallInt, 32767 is kept and 32768 raises.
qint32 checkedInteger(FieldType type, qint64 value)
{
    const IntegerRange range = rangeOf(type);
    if (value < range.low || value > range.high)
        refuseRange(type, QString::number(value));
    return qint32(value);
}

// A whole number in the locale's form, as an amount is typed ("1.000" in Colombia).
qint32 textToInteger(FieldType type, const QString& text)
{
    const std::optional<rtl::TypedNumber> number = rtl::parseNumber(text);
    if (!number || number->decimals > 0)
        throw rtl::EConvertError(QStringLiteral("'%1' no es un valor entero válido; escríbalo como %2")
                                     .arg(rtl::trim(text), rtl::expectedIntegerForm()));
    const IntegerRange range = rangeOf(type);
    // Both bounds are exact as doubles, so the comparison is too, and the cast below cannot
    // overflow.
    if (number->value < double(range.low) || number->value > double(range.high))
        refuseRange(type, rtl::trim(text));
    return qint32(number->value);
}

double textToFloat(const QString& text)
{
    const std::optional<rtl::TypedNumber> number = rtl::parseNumber(text);
    if (!number)
        throw rtl::EConvertError(QStringLiteral("'%1' no es un número válido; escríbalo como %2")
                                     .arg(rtl::trim(text), rtl::expectedNumberForm()));
    return number->value;
}

QDateTime textToDateTime(const QString& text)
{
    // Fetched once, so that the error describes the very format the text was parsed with.
    const QString format = shortDateFormat();
    const QDateTime value = rtl::parseDateTime(text, format);
    if (!value.isValid())
        throw rtl::EConvertError(QStringLiteral("'%1' no es una fecha válida; escríbala como %2")
                                     .arg(rtl::trim(text), rtl::expectedDateForm(format)));
    return value;
}

qint32 toIntegerOf(FieldType type, const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return textToInteger(type, value.toString());
    case QMetaType::Double:
    case QMetaType::Float:
        // Rounds halves away from zero, 2.5 to 3 and -2.5 to -3, and does so before the range
        // check: into a SmallInt 32767.4 fits as 32767, while 32767.5 becomes 32768 and raises.
        return checkedInteger(type, std::llround(value.toDouble()));
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        // A type with no conversion to a 64-bit integer leaves the switch and reaches the throw.
        if (value.canConvert<qlonglong>())
            return checkedInteger(type, value.toLongLong());
    }
    throw rtl::EConvertError(QStringLiteral("'%1' no es un valor entero válido").arg(value.toString()));
}

double toFloatOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return textToFloat(value.toString());
    // A failed conversion also gives 0, so only the flag tells it from a real zero.
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        throw rtl::EConvertError(QStringLiteral("'%1' no es un valor de punto flotante válido").arg(value.toString()));
    return number;
}

QDateTime toDateTimeOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return textToDateTime(value.toString());
    case QMetaType::QDate:
        // The first moment of the day, normally midnight, which formatDateTime then shows as a
        // date without a time.
        return value.toDate().startOfDay();
    case QMetaType::QDateTime:
        return value.toDateTime();
    default:
        throw rtl::EConvertError(QStringLiteral("'%1' no es una fecha válida").arg(value.toString()));
    }
}

QString textOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return formatNumber(value.toDouble(), QString());
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return formatDateTime(value.toDateTime());
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

bool emptyText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString && rtl::isBlank(value.toString());
}

} // namespace

QVariant toFieldType(FieldType type, const QVariant& value)
{
    if (value.isNull())
        return QVariant();
    // Texts and blobs keep blanks as content; for the other types "  " means cleared, and must be
    // caught here before a parser sees it.
    if (!isText(type) && type != FieldType::Blob && emptyText(value))
        return QVariant();
    switch (type) {
    case FieldType::FixedChar:
    case FieldType::String:
        return textOf(value);
    case FieldType::SmallInt:
    case FieldType::Integer:
        return toIntegerOf(type, value);
    case FieldType::Float:
        return toFloatOf(value);
    case FieldType::DateTime:
        return toDateTimeOf(value);
    case FieldType::Blob:
        // Text is stored as UTF-8, which is how toText reads a blob back.
        return value.typeId() == QMetaType::QString ? value.toString().toUtf8() : value.toByteArray();
    }
    return QVariant();
}

QString toText(FieldType type, const QVariant& value)
{
    if (value.isNull())
        return QString();
    return type == FieldType::Blob ? QString::fromUtf8(value.toByteArray()) : textOf(value);
}

qint32 toInteger(FieldType type, const QVariant& value)
{
    // Any type but SmallInt is read within the 32-bit range, so a Float field holding 40000.6
    // reads as 40001 instead of being held to 16 bits.
    return value.isNull() ? 0 : toIntegerOf(type == FieldType::SmallInt ? type : FieldType::Integer, value);
}

double toFloat(FieldType, const QVariant& value)
{
    return value.isNull() ? 0.0 : toFloatOf(value);
}

QDateTime toDateTime(FieldType, const QVariant& value)
{
    return value.isNull() ? QDateTime() : toDateTimeOf(value);
}

int formatDecimals(const QString& format)
{
    if (format.isEmpty())
        return -1;
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    // For "#,##0.00" the size is 8 and the point is at 5, giving 8 - 5 - 1 = 2. Every character
    // after the point counts, so a format has to end with its decimals.
    return point < 0 ? 0 : int(format.size() - point - 1);
}

// Exact when the value is within the digits a double keeps and reads back
// from its shown text as itself (1e16, or 2,345 shown with two decimals, is
// not what was typed), and a typed text has no more digits or decimals than
// that: two texts of sixteen digits can stand for one double.
void checkExact(const QVariant& assigned, double value, int decimals)
{
    // Stays true for values that were not typed: only a text has digits of its own to count.
    bool typedFits = true;
    if (assigned.typeId() == QMetaType::QString) {
        const std::optional<rtl::TypedNumber> typed = rtl::parseNumber(assigned.toString());
        typedFits = typed && typed->significantDigits <= rtl::kExactDigits && (decimals < 0 || typed->decimals <= decimals);
    }
    // The largest number of kExactDigits nines with the point moved left by the decimals: with 15
    // digits and 2 decimals, 9999999999999.99. The general form (-1) counts as no decimals.
    const double largest = (std::pow(10.0, rtl::kExactDigits) - 1) / std::pow(10.0, std::max(decimals, 0));
    const QString shown = decimals < 0 ? QString::number(value, 'g', rtl::kExactDigits)
                                       : QString::number(value, 'f', decimals);
    if (typedFits && std::isfinite(value) && std::abs(value) <= largest && shown.toDouble() == value)
        return;
    QLocale locale;
    // Puts the group separators back, should the default locale omit them, so that the long limits
    // in the message are readable.
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    const QString range = QStringLiteral("de %1 a %2").arg(locale.toString(-largest, 'f', std::max(decimals, 0)),
                                                        locale.toString(largest, 'f', std::max(decimals, 0)));
    const QString places = decimals < 0 ? QStringLiteral("con hasta %1 cifras").arg(rtl::kExactDigits)
                         : decimals == 0 ? QStringLiteral("sin decimales")
                                         : QStringLiteral("con hasta %1 decimales").arg(decimals);
    throw rtl::EConvertError(QStringLiteral("no se puede guardar exactamente; el valor va %1, %2").arg(range, places));
}

QString formatNumber(double value, const QString& format)
{
    const int decimals = formatDecimals(format);
    // Fifteen significant digits hide binary residue, so 0.1 + 0.2 shows as 0.3; from 1e15 up the
    // general form turns to an exponent.
    if (decimals < 0)
        return plainLocale().toString(value, 'g', 15);
    QLocale locale;
    // Only the presence of a comma matters, not its place. The separators themselves come from the
    // locale: in Colombia 1234.5 shows as "1.234,50" with "#,##0.00" and as "1234,50" with "0.00".
    if (!format.contains(QLatin1Char(',')))
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

// Typed dates are parsed and dates are shown through this one format, so the two stay in step when
// the setting changes.
QString shortDateFormat()
{
    const QString& set = rtl::formatSettings().shortDateFormat;
    return set.isEmpty() ? QLocale().dateFormat(QLocale::ShortFormat) : set;
}

QString formatDateTime(const QDateTime& value)
{
    if (!value.isValid())
        return QString();
    const QString date = rtl::formatDate(value.date(), shortDateFormat());
    // Midnight stands for a date without a time, so a value at exactly 00:00:00 shows no time.
    // Milliseconds are not shown but do count in the comparison: half a second past midnight adds
    // " 00:00:00".
    return value.time() == QTime(0, 0) ? date : date + value.time().toString(QStringLiteral(" HH:mm:ss"));
}

} // namespace dataset::values
