// The literal writer for query-by-example criteria and the host's filter.

#include "framework/kit/SqlLiteral.h"

#include "platform/rtl/Exception.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace kit {

namespace {

// Writes a typed value as SQL text by switching on the type the QVariant holds: numbers go out
// bare, while texts and dates pass through quoted(). A value with no faithful literal goes to
// refuse(), which throws, so a caller gets either a complete literal or an exception.
QString quoted(const QString& text)
{
    QString doubled = text;
    // O'Brien leaves here as 'O''Brien', so the inner quote cannot end the literal.
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

[[noreturn]] void refuse(const QString& why)
{
    throw rtl::Exception(QStringLiteral("Valor no válido para la consulta: %1").arg(why));
}

} // namespace

QString sqlLiteral(const QVariant& value)
{
    // Tested before the type, so a null of any type becomes NULL, even one the switch does not
    // know.
    if (value.isNull())
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::Double: {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            refuse(QStringLiteral("número no finito"));
        // Seventeen significant digits let a double be read back as the same value: 0.1 is written
        // 0.10000000000000001.
        return QString::number(number, 'g', 17);
    }
    case QMetaType::QString:
        // Statement texts end at a NUL, which would cut the literal open.
        if (value.toString().contains(QChar(u'\0')))
            refuse(QStringLiteral("el texto contiene el carácter nulo"));
        return quoted(value.toString());
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        if (!date.isValid())
            refuse(QStringLiteral("fecha inválida"));
        return quoted(date.toString(Qt::ISODate));
    }
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        if (!moment.isValid())
            refuse(QStringLiteral("fecha inválida"));
        return quoted(moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    default:
        refuse(QString::fromLatin1(value.typeName()));
    }
}

} // namespace kit
