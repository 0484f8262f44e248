// Expression values as text, with the numeric display formats of the designer.
#include "platform/report/ValueFormat.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace report {
namespace {

bool isNumeric(const QVariant& value)
{
    // Booleans and texts are not in the list; toNumber tries texts on its own.
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// The number a value stands for, also when it comes as text in the C locale.
bool toNumber(const QVariant& value, double& number)
{
    if (isNumeric(value)) {
        number = value.toDouble();
        return true;
    }
    if (value.typeId() != QMetaType::QString)
        return false;
    bool ok = false;
    // The C locale takes "1234.5" but not "1.234,5"; text that is not wholly a number, or is
    // empty, gives false and is later shown as it stands.
    number = value.toString().trimmed().toDouble(&ok);
    return ok;
}

QString formatNumber(double number, const QString& displayFormat, const QLocale& locale, bool& applied)
{
    // The width and its minus sign are accepted but have no effect, as nothing is padded. With an
    // English locale 1234.5 gives "1,234.50" for "%8.2n" and "1234.50" for "%8.2f".
    static const QRegularExpression format(QStringLiteral(R"(^%-?\d*(?:\.(\d+))?([nfdNFD])$)"));
    const auto match = format.match(displayFormat);
    applied = match.hasMatch();
    if (!applied)
        return {};
    // A format without decimals, such as "%n", rounds to a whole number.
    const int decimals = match.captured(1).isEmpty() ? 0 : match.captured(1).toInt();
    const QChar kind = match.captured(2).at(0).toLower();
    if (kind == u'd')
        return QString::number(qRound64(number));
    QLocale numbers = locale;
    // Sets the options outright on a copy, so that n groups the digits even when the caller's
    // locale omits separators.
    numbers.setNumberOptions(kind == u'n' ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    return numbers.toString(number, 'f', decimals);
}

} // namespace

QString formatValue(const QVariant& value, const QString& displayFormat, const QLocale& locale,
                    const QString& dateFormat)
{
    // Comes before the formats, since a null number would otherwise convert to 0 and be printed as
    // one.
    if (value.isNull())
        return {};
    // A number held as text is formatted too. When the value is no number or the format does not
    // match the pattern, control falls through to the choice by type, as if no format had been
    // given.
    if (double number = 0; !displayFormat.isEmpty() && toNumber(value, number)) {
        bool applied = false;
        QString text = formatNumber(number, displayFormat, locale, applied);
        if (applied)
            return text;
    }
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(dateFormat);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(dateFormat + QStringLiteral(" hh:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2 shows as 0.3 in
        // the locale's form, not as 0.30000000000000004.
        return locale.toString(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

} // namespace report
