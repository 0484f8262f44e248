// Query-by-example criteria and the quoting function: whatever a clerk
// types, the condition is refused with a message or prepares as one WHERE
// clause of the column it names, and a text literal reads back as typed.
#include "framework/kit/QbeCriteria.h"
#include "framework/kit/SqlLiteral.h"
#include "platform/rtl/Exception.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/SqlCheck.h"

#include <QLocale>

using dataset::FieldType;

namespace {

const kit::QbeColumn kColumns[] = {
    {QStringLiteral("C_TXT"), QStringLiteral("Texto"), FieldType::String},
    {QStringLiteral("C_FIX"), QStringLiteral("Fijo"), FieldType::FixedChar},
    {QStringLiteral("C_SMALL"), QStringLiteral("Pequeño"), FieldType::SmallInt},
    {QStringLiteral("C_INT"), QStringLiteral("Entero"), FieldType::Integer},
    {QStringLiteral("C_FLOAT"), QStringLiteral("Valor"), FieldType::Float},
    {QStringLiteral("C_DATE"), QStringLiteral("Fecha"), FieldType::DateTime},
};
// The short forms the host runs with: its own without a locale, and another order.
const QString kDateFormats[] = {QLocale(QLocale::Spanish, QLocale::Colombia).dateFormat(QLocale::ShortFormat),
                                QLocale(QLocale::English, QLocale::UnitedStates).dateFormat(QLocale::ShortFormat)};

bool isValidUtf16(const QString& text)
{
    return QString::fromUtf8(text.toUtf8()) == text;
}

void checkLiteral(const fuzz::SqlCheck& sql, const QString& text)
{
    QString literal;
    try {
        literal = kit::sqlLiteral(text);
    } catch (const rtl::Exception& error) {
        fuzz::check(!error.message().isEmpty(), "un texto rechazado lleva mensaje", text);
        return;
    }
    if (isValidUtf16(text))
        fuzz::check(sql.valueOfLiteral(literal) == text, "el literal se lee como el texto escrito", literal);
}

} // namespace

// Bytes: column, operator, options, then UTF-16 "value|upper bound".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::SqlCheck sql;
    if (size < 3)
        return 0;
    const int operators = int(kit::QbeOperator::GreaterOrEqual) + 1;
    kit::QbeCriterion criterion;
    criterion.column = kColumns[data[0] % std::size(kColumns)];
    criterion.op = kit::QbeOperator(data[1] % operators);
    kit::QbeOptions options;
    options.upperCase = data[2] & 1;
    options.dateFormat = kDateFormats[(data[2] >> 1) % std::size(kDateFormats)];
    const QString text = fuzz::utf16Of(data + 3, size - 3);
    const qsizetype bar = text.indexOf(u'|');
    criterion.value = bar < 0 ? text : text.left(bar);
    criterion.value2 = bar < 0 ? QString() : text.mid(bar + 1);

    checkLiteral(sql, text);
    QString condition;
    try {
        condition = kit::qbeCondition({criterion}, options).text;
    } catch (const rtl::Exception& error) {
        fuzz::check(error.message().startsWith(u"Criterio de «") ||
                        error.message().startsWith(u"Valor no válido para la consulta"),
                    "un criterio rechazado dice qué columna o valor", error.message());
        return 0;
    }
    if (condition.isEmpty())
        return 0;
    const QString error = sql.conditionError(condition);
    fuzz::check(error.isEmpty(), "la condición es una sola cláusula WHERE", condition + QStringLiteral("\n") + error);
    return 0;
}
