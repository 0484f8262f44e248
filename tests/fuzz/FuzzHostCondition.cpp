// The host's additional condition: any parameter text is refused with the
// filter's message or becomes criteria over known columns whose condition
// prepares as one WHERE clause.
#include "framework/kit/HostCondition.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/SqlCheck.h"

using dataset::FieldType;

namespace {

// The short date form of the host, taken as the host takes it.
const QString& hostDateFormat()
{
    static const QString format = [] {
        rtl::useSpanishFormatsByDefault();
        return rtl::formatSettings().shortDateFormat;
    }();
    return format;
}

std::optional<kit::QbeColumn> columnOf(const QString& name)
{
    static const kit::QbeColumn columns[] = {
        {QStringLiteral("C_TXT"), {}, FieldType::String},   {QStringLiteral("C_FIX"), {}, FieldType::FixedChar},
        {QStringLiteral("C_SMALL"), {}, FieldType::SmallInt}, {QStringLiteral("C_INT"), {}, FieldType::Integer},
        {QStringLiteral("C_FLOAT"), {}, FieldType::Float},  {QStringLiteral("C_DATE"), {}, FieldType::DateTime},
    };
    for (const kit::QbeColumn& column : columns)
        if (column.name.compare(name, Qt::CaseInsensitive) == 0)
            return column;
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::SqlCheck sql;
    const QString text = fuzz::utf16Of(data, size);
    QList<kit::QbeCriterion> criteria;
    QString condition;
    try {
        criteria = kit::parseHostCondition(text, columnOf);
        condition = kit::qbeCondition(criteria, {false, hostDateFormat()}).text;
    } catch (const rtl::Exception& error) {
        fuzz::check(!error.message().isEmpty(), "un rechazo lleva mensaje", text);
        return 0;
    }
    for (const kit::QbeCriterion& criterion : std::as_const(criteria))
        fuzz::check(columnOf(criterion.column.name).has_value(), "solo columnas conocidas", text);
    if (condition.isEmpty())
        return 0;
    const QString error = sql.conditionError(condition);
    fuzz::check(error.isEmpty(), "la condición es una sola cláusula WHERE", condition + QStringLiteral("\n") + error);
    return 0;
}
