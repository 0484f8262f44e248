// Search helpers of the description fields.

#include "data/DescriptionSearch.h"

#include "platform/dataset/KeyLocator.h"
#include "platform/rtl/Conversions.h"

#include <limits>

namespace dmovs {

// Values must follow the order of the key fields the search was prepared with.
std::optional<QString> searchName(const dataset::KeyLocator& search, std::initializer_list<dataset::LocateValue> values,
                                  const dataset::Field& name)
{
    if (!search.Locate(values))
        return std::nullopt;
    // Read only after a successful Locate, since the field shows whichever row is current.
    return name.AsString();
}

std::optional<qint16> numericCostCentre(const QString& code)
{
    qint32 number = 0;
    // Parsing into 32 bits first lets the range test see the real number: "70000" parses, then is
    // refused, where a direct narrowing would give 4464.
    if (!rtl::tryStrToInt(rtl::trimmed(code), number))
        return std::nullopt;
    if (number < std::numeric_limits<qint16>::min() || number > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint16(number);
}

QString thirdPartyName(const QString& name, const QString& surname)
{
    const bool hasName = !rtl::isBlank(name);
    const bool hasSurname = !rtl::isBlank(surname);
    if (hasName && hasSurname) {
        // The views point into the parameters, so nothing is copied until the join: " ANA " and
        // "RUIZ" reserve 3 + 1 + 4 characters and give "ANA RUIZ".
        const QStringView first = rtl::trimmed(name);
        const QStringView second = rtl::trimmed(surname);
        QString joined;
        joined.reserve(first.size() + 1 + second.size());
        joined.append(first).append(QLatin1Char(' ')).append(second);
        return joined;
    }
    if (hasName)
        return name;
    if (hasSurname)
        return surname;
    return QString();
}

} // namespace dmovs
