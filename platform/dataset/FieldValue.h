#pragma once
// The platform's conversions between field values and the other types a
// field is read or assigned as, and the texts a value shows as: numbers and
// dates follow the process locale (QLocale's default), formats such as
// "#,##0.00" give the decimals and the grouping.

#include "platform/dataset/ServerInterface.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace dataset::values {

// A value of any supported type as a value of the field type (QString, int,
// double, QDateTime or QByteArray); null stays null and empty text becomes
// null for numbers and dates. Raises rtl::EConvertError or DatabaseError
// when the value does not fit the type.
QVariant toFieldType(FieldType type, const QVariant& value);

// Readings of a value of the field type; null reads as empty, 0 or invalid.
QString toText(FieldType type, const QVariant& value);
qint32 toInteger(FieldType type, const QVariant& value);
double toFloat(FieldType type, const QVariant& value);
QDateTime toDateTime(FieldType type, const QVariant& value);

// Texts for showing: a number with a format ("#,##0.00", "0.00"; empty for
// the general form) and a date-time with the short date format.
QString formatNumber(double value, const QString& format);
// The decimals a number format shows; -1 for the general form (no format).
int formatDecimals(const QString& format);
// Raises rtl::EConvertError, with the range a field of that many decimals
// holds exactly, when value (converted from assigned) is not one of them.
void checkExact(const QVariant& assigned, double value, int decimals);
QString formatDateTime(const QDateTime& value);
// The short date format in use: the runtime's setting, else the locale's.
QString shortDateFormat();

inline bool isText(FieldType type)
{
    return type == FieldType::FixedChar || type == FieldType::String;
}

inline bool isNumber(FieldType type)
{
    return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::Float;
}

} // namespace dataset::values
