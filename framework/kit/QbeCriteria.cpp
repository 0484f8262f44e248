// Parsing of criteria values by column type and writing of the condition.
// Dates compare by day ranges so that they match whether the backend keeps a
// date, a date-time or ISO text: a day travels as ISO day text, which both
// backends compare with each of them.

#include "framework/kit/QbeCriteria.h"

#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberText.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

namespace kit {

using dataset::FieldType;

// Turns criteria into the text of a condition with named parameters. qbeCondition() hands each
// filled criterion to a ConditionWriter, which picks a form by operator and column type, and all
// the writers append to one shared parameter list. Values pass through parseQbeValue(), except
// LIKE patterns, which are escaped instead, and go in as parameters; only column names become part
// of the text. A value that does not fit its column raises an exception that names the column.
const QList<QbeOperatorInfo>& qbeEditorOperators()
{
    // LessOrEqual and GreaterOrEqual are not offered in this list, yet ConditionWriter has to
    // handle them: parseHostCondition() yields them for "<=" and ">=".
    static const QList<QbeOperatorInfo> operators = {
        {QbeOperator::Equal, "Igual a"},
        {QbeOperator::NotEqual, "Diferente de"},
        {QbeOperator::Less, "Menor que"},
        {QbeOperator::Greater, "Mayor que"},
        {QbeOperator::Between, "Entre"},
        {QbeOperator::BeginsWith, "Empieza por"},
        {QbeOperator::Contains, "Contiene"},
        {QbeOperator::Empty, "Vacío"},
    };
    return operators;
}

namespace {

[[noreturn]] void refuse(const QbeColumn& column, const QString& why)
{
    throw rtl::Exception(QStringLiteral("Criterio de «%1»: %2").arg(column.label.isEmpty() ? column.name : column.label, why));
}

bool isText(FieldType type)
{
    return type == FieldType::String || type == FieldType::FixedChar;
}

// A number in the locale's form that a double holds exactly, else a refusal
// that shows the form.
rtl::TypedNumber parseNumber(const QString& text, const QbeColumn& column)
{
    const std::optional<rtl::TypedNumber> number = rtl::parseNumber(text);
    if (!number)
        refuse(column, QStringLiteral("«%1» no es un número válido; escríbalo como %2").arg(text, rtl::expectedNumberForm()));
    // With more digits a double would round the number, and the comparison would run against
    // another value than the one typed.
    if (number->significantDigits > rtl::kExactDigits)
        refuse(column, QStringLiteral("«%1» tiene más de %2 cifras y no se puede comparar exactamente")
                           .arg(text).arg(rtl::kExactDigits));
    return *number;
}

// A column name cannot travel as a parameter, so ConditionWriter's constructor checks it against
// this pattern before anything is written. NOM_CLI passes; a name with a dot or a quote in it does
// not.
const QRegularExpression& identifier()
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return pattern;
}

QString escapeLike(QString text)
{
    // The backslash goes first: done later, it would double the ones added for % and _. For
    // example, 50%_A becomes 50\%\_A.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('%'), QLatin1String("\\%"));
    text.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return text;
}

// A parsed value as a parameter of the column's kind.
dataset::Param paramOf(const QString& name, const QVariant& value)
{
    // The kind follows the variant that parseQbeValue() built: qint64 for whole numbers, double
    // for Float, QDate for dates. A date goes as text such as 2024-09-30.
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return {name, FieldType::Integer, value};
    case QMetaType::Double:
        return {name, FieldType::Float, value};
    case QMetaType::QDate:
        return {name, FieldType::String, value.toDate().toString(Qt::ISODate)};
    default:
        return {name, FieldType::String, value.toString()};
    }
}

// Writes the condition of one criterion. It holds references to all its arguments, so it must not
// outlive them. write() appends to the caller's parameters as it goes, so a second call would add
// them again.
class ConditionWriter {
public:
    ConditionWriter(const QbeCriterion& criterion, const QbeOptions& options, const QString& prefix,
                    dataset::ParamList& params)
        : c_(criterion), options_(options), prefix_(prefix), params_(params)
    {
        if (!identifier().match(c_.column.name).hasMatch())
            refuse(c_.column, QStringLiteral("el nombre de la columna no es válido"));
    }

    QString write() const
    {
        // Empty comes first because it needs no value. The LIKE operators come before the date
        // test, so that on a date column they reach the refusal in like().
        if (c_.op == QbeOperator::Empty)
            return empty();
        if (c_.op == QbeOperator::BeginsWith || c_.op == QbeOperator::Contains)
            return like();
        if (c_.column.type == FieldType::DateTime)
            return dateComparison();
        return comparison();
    }

private:
    QString columnExpression() const
    {
        QString expression = c_.column.name;
        // Fixed-length text comes padded with blanks, while the typed value is trimmed; without
        // RTRIM the two could differ by the padding alone.
        if (c_.column.type == FieldType::FixedChar)
            expression = QStringLiteral("RTRIM(%1)").arg(expression);
        if (isText(c_.column.type) && options_.upperCase)
            expression = options_.caseFolded ? options_.caseFolded(expression) : dataset::plainCaseFolded(expression);
        return expression;
    }

    // The placeholder of a new parameter holding value.
    QString bound(const QVariant& value) const
    {
        // The number comes from the shared list, so names stay unique across criteria: with prefix
        // P and two parameters already there, the next is P3.
        const QString name = prefix_ + QString::number(params_.size() + 1);
        params_.append(paramOf(name, value));
        return QLatin1Char(':') + name;
    }

    QString placeholder(const QString& text) const
    {
        QVariant value = parseQbeValue(text, c_.column, options_.dateFormat);
        // Must go together with the folding in columnExpression(): with only one side in upper
        // case, equal texts would not match.
        if (isText(c_.column.type) && options_.upperCase)
            value = rtl::upperCase(value.toString());
        return bound(value);
    }

    QString empty() const
    {
        // A text column also counts as empty when nothing is left after trimming; the other types
        // only when NULL.
        if (isText(c_.column.type))
            return QStringLiteral("(%1 IS NULL OR RTRIM(%1) = '')").arg(c_.column.name);
        return QStringLiteral("%1 IS NULL").arg(c_.column.name);
    }

    QString like() const
    {
        if (!isText(c_.column.type))
            refuse(c_.column, QStringLiteral("«empieza por» y «contiene» solo se aplican a textos"));
        // Escaped before the wildcards are added, so that the typed % and _ match themselves.
        // Contains with a_1 gives %a\_1%, and BeginsWith gives a\_1%.
        QString pattern = escapeLike(rtl::trim(c_.value));
        if (options_.upperCase)
            pattern = rtl::upperCase(pattern);
        pattern = c_.op == QbeOperator::Contains ? QLatin1Char('%') + pattern + QLatin1Char('%') : pattern + QLatin1Char('%');
        return QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(columnExpression(), bound(pattern));
    }

    QString comparison() const
    {
        const QString column = columnExpression();
        switch (c_.op) {
        case QbeOperator::Between: {
            // One after the other: the placeholders are numbered as they are made.
            const QString low = placeholder(c_.value);
            return QStringLiteral("%1 BETWEEN %2 AND %3").arg(column, low, placeholder(upperBound()));
        }
        default:
            return QStringLiteral("%1 %2 %3").arg(column, symbol(), placeholder(c_.value));
        }
    }

    // A day is [d, d+1): the same condition holds for dates and date-times.
    QString dateComparison() const
    {
        const QDate day = parseQbeValue(c_.value, c_.column, options_.dateFormat).toDate();
        const QString& column = c_.column.name;
        const auto at = [this](const QDate& date) { return bound(date); };
        // Bounds made one after the other, so that they are numbered in order.
        const auto range = [&](const char* form, const QDate& last) {
            const QString first = at(day);
            return QString::fromLatin1(form).arg(column, first, at(last.addDays(1)));
        };
        switch (c_.op) {
        case QbeOperator::Equal:
            // Equal to 2024-09-30 becomes >= 2024-09-30 and < 2024-10-01, so any time of that day
            // matches.
            return range("(%1 >= %2 AND %1 < %3)", day);
        case QbeOperator::NotEqual:
            return range("(%1 < %2 OR %1 >= %3)", day);
        case QbeOperator::Less:
            return QStringLiteral("%1 < %2").arg(column, at(day));
        case QbeOperator::LessOrEqual:
            // The bound is the next day, so that times within the given day are still included.
            return QStringLiteral("%1 < %2").arg(column, at(day.addDays(1)));
        case QbeOperator::Greater:
            // Greater than a day starts with the next one: 2024-09-30 at 15:00 is not greater than
            // 2024-09-30.
            return QStringLiteral("%1 >= %2").arg(column, at(day.addDays(1)));
        case QbeOperator::GreaterOrEqual:
            return QStringLiteral("%1 >= %2").arg(column, at(day));
        case QbeOperator::Between:
            // The upper day is included whole: from 2024-09-01 to 2024-09-30 ends before
            // 2024-10-01. An upper day earlier than the first is not refused; the range then
            // matches nothing.
            return range("(%1 >= %2 AND %1 < %3)", parseQbeValue(upperBound(), c_.column, options_.dateFormat).toDate());
        default:
            refuse(c_.column, QStringLiteral("operador no aplicable"));
        }
    }

    QString upperBound() const
    {
        // qbeCondition() looks only at the first value when it skips blank criteria, so a missing
        // second one has to be caught here.
        if (rtl::isBlank(c_.value2))
            refuse(c_.column, QStringLiteral("indique los dos valores de «entre»"));
        return c_.value2;
    }

    QString symbol() const
    {
        switch (c_.op) {
        case QbeOperator::Equal: return QStringLiteral("=");
        case QbeOperator::NotEqual: return QStringLiteral("<>");
        case QbeOperator::Less: return QStringLiteral("<");
        case QbeOperator::Greater: return QStringLiteral(">");
        case QbeOperator::LessOrEqual: return QStringLiteral("<=");
        case QbeOperator::GreaterOrEqual: return QStringLiteral(">=");
        default: refuse(c_.column, QStringLiteral("operador no aplicable"));
        }
    }

    const QbeCriterion& c_;
    const QbeOptions& options_;
    const QString& prefix_;
    dataset::ParamList& params_;
};

} // namespace

// The type of the returned variant matters as much as its value, since paramOf() chooses the
// parameter's kind by it.
QVariant parseQbeValue(const QString& text, const QbeColumn& column, const QString& dateFormat)
{
    const QString value = rtl::trim(text);
    switch (column.type) {
    case FieldType::FixedChar:
    case FieldType::String:
        return value;
    case FieldType::SmallInt:
    case FieldType::Integer: {
        const std::optional<rtl::TypedNumber> number = rtl::parseNumber(value);
        // One past the largest value, hence the >= in the test: SmallInt takes -32768 to 32767. A
        // double holds these limits exactly.
        const double limit = column.type == FieldType::Integer ? 2147483648.0 : 32768.0;
        if (!number || number->decimals > 0 || number->value < -limit || number->value >= limit)
            refuse(column, QStringLiteral("«%1» no es un número entero válido, de %2 a %3")
                               .arg(value, QLocale().toString(-limit, 'f', 0), QLocale().toString(limit - 1, 'f', 0)));
        return qint64(number->value);
    }
    case FieldType::Float:
        return parseNumber(value, column).value;
    case FieldType::DateTime: {
        const QDate date = rtl::parseDate(value, dateFormat);
        if (!date.isValid())
            refuse(column, QStringLiteral("«%1» no es una fecha válida; escríbala como %2").arg(value, rtl::expectedDateForm(dateFormat)));
        return date;
    }
    case FieldType::Blob:
        // Leaves the switch for the refusal below, as a blob has no value to compare.
        break;
    }
    refuse(column, QStringLiteral("no se puede consultar este tipo de campo"));
}

QbeCondition qbeCondition(const QList<QbeCriterion>& criteria, const QbeOptions& options, const QString& prefix)
{
    QbeCondition condition;
    QStringList parts;
    for (const QbeCriterion& criterion : criteria) {
        // A criterion without a value sets no condition; Empty is exempt because it never has one.
        // If all are skipped, the text and the parameters stay empty.
        if (criterion.op != QbeOperator::Empty && rtl::isBlank(criterion.value))
            continue;
        parts << ConditionWriter(criterion, options, prefix, condition.params).write();
    }
    // Parts that contain OR bring their own parentheses, so AND can join them as they are. With
    // prefix P, COD = 5 and FEC = 2024-09-30 on a date column give "COD = :P1 AND (FEC >= :P2 AND
    // FEC < :P3)".
    condition.text = parts.join(QLatin1String(" AND "));
    return condition;
}

} // namespace kit
