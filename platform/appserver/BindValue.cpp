// Client values to bound values; one place decides how each type is stored.
#include "platform/appserver/BindValue.h"

#include "platform/rtl/Exception.h"

#include <QDateTime>

namespace appserver {

using dataset::FieldType;

QString isoDateTime(const QDateTime& value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

static QVariant toDateTime(const QVariant& value)
{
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
    bool ok = false;
    const QVariant number = integral ? QVariant(value.toLongLong(&ok)) : QVariant(value.toDouble(&ok));
    if (!ok)
        throw rtl::Exception(QStringLiteral("'%1' no es un valor numérico válido").arg(value.toString()));
    return number;
}

static QString withoutPadding(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    text.truncate(end);
    return text;
}

QVariant toBindValue(const QVariant& value, FieldType type)
{
    if (!value.isValid() || value.isNull())
        return {};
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
        return isNumber(value) ? value : QVariant(withoutPadding(value.toString()));
    case FieldType::String:
        return isNumber(value) ? value : QVariant(value.toString());
    }
    return {};
}

} // namespace appserver
