// Client values to bound values; one place decides how each type is stored.
#include "platform/appserver/BindValue.h"

#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exception.h"

#include <QDateTime>

namespace appserver {

using dataset::FieldType;

// Writes value as `width` digits at out, most significant first.
static void putDigits(char16_t* out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i, value /= 10)
        out[i] = char16_t(u'0' + value % 10);
}

QString isoDateTime(const QDateTime& value)
{
    // Written from the fields: locale formatting and time-zone lookups
    // cost more than the statement that stores the value.
    const QDate date = value.date();
    const QTime time = value.time();
    if (date.year() < 0 || date.year() > 9999)
        throw rtl::Exception(QStringLiteral("'%1' no es una fecha válida").arg(date.toString(Qt::ISODate)));
    QString text(QStringLiteral("0000-00-00 00:00:00"));
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    putDigits(out, date.year(), 4);
    putDigits(out + 5, date.month(), 2);
    putDigits(out + 8, date.day(), 2);
    putDigits(out + 11, time.hour(), 2);
    putDigits(out + 14, time.minute(), 2);
    putDigits(out + 17, time.second(), 2);
    return text;
}

// "YYYY-MM-DD HH:MM:SS" (or with a "T"), the form the backends hand out.
static bool isStoredForm(const QString& text)
{
    static const char pattern[] = "0000-00-00 00:00:00";
    if (text.size() != 19)
        return false;
    for (int i = 0; i < 19; ++i) {
        const QChar c = text.at(i);
        const bool ok = pattern[i] == '0' ? c.isDigit()
            : i == 10 ? (c == QLatin1Char(' ') || c == QLatin1Char('T')) : c == QLatin1Char(pattern[i]);
        if (!ok)
            return false;
    }
    return true;
}

static QVariant toDateTime(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QString && isStoredForm(value.toString())) {
        QString text = value.toString();
        text[10] = QLatin1Char(' ');
        return text;
    }
    if (value.metaType().id() == QMetaType::QDateTime)
        return isoDateTime(value.toDateTime());
    if (value.metaType().id() == QMetaType::QDate)
        return isoDateTime(value.toDate().startOfDay());
    // Stored dates use a blank where ISO 8601 puts a "T".
    const QDateTime parsed = QDateTime::fromString(value.toString().replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODate);
    if (!parsed.isValid())
        throw rtl::Exception(QStringLiteral("'%1' no es una fecha válida").arg(value.toString()));
    return isoDateTime(parsed);
}

static bool isNumber(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

static QVariant toNumber(const QVariant& value, bool integral)
{
    // A parameter set as a small integer or an integer holds an int.
    if (integral && value.metaType().id() == QMetaType::Int)
        return QVariant(qlonglong(*static_cast<const int*>(value.constData())));
    bool ok = false;
    const QVariant number = integral ? QVariant(value.toLongLong(&ok)) : QVariant(value.toDouble(&ok));
    if (!ok)
        throw rtl::Exception(QStringLiteral("'%1' no es un valor numérico válido").arg(value.toString()));
    return number;
}

// PostgreSQL ends a text at a NUL and would keep only what comes before it;
// both backends refuse such a text instead.
static QString storableText(const QVariant& value)
{
    QString text = value.toString();
    if (text.contains(QChar(u'\0')))
        throw rtl::Exception(QStringLiteral("El texto '%1' contiene el carácter nulo y no se puede guardar")
                                 .arg(text.replace(QChar(u'\0'), QStringLiteral("\\0"))));
    return text;
}

// A value already in the form it is bound in (a delta's numbers and texts
// mostly are) is passed on as it is, without a conversion.
static bool alreadyBindForm(const QVariant& value, FieldType type)
{
    const int id = value.metaType().id();
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
        return id == QMetaType::LongLong;
    case FieldType::Float:
        return id == QMetaType::Double;
    case FieldType::FixedChar:
    case FieldType::String: {
        if (id != QMetaType::QString)
            return false;
        const QString& text = *static_cast<const QString*>(value.constData());
        return !text.contains(QChar(u'\0')) && (type == FieldType::String || !text.endsWith(QLatin1Char(' ')));
    }
    default:
        return false;
    }
}

QVariant toBindValue(const QVariant& value, FieldType type)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (alreadyBindForm(value, type))
        return value;
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
        return toNumber(value, true);
    case FieldType::Float:
        return toNumber(value, false);
    case FieldType::DateTime:
        return toDateTime(value);
    case FieldType::Blob:
        return value.toByteArray();
    case FieldType::FixedChar:
        return isNumber(value) ? value : QVariant(rtl::withoutPadding(storableText(value)));
    case FieldType::String:
        return isNumber(value) ? value : QVariant(storableText(value));
    }
    return {};
}

} // namespace appserver
