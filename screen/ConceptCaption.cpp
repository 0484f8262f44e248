// The type-to-caption table of the concept label.

#include "screen/ConceptCaption.h"

namespace {

struct TypeCaption {
    const char16_t* type;
    const char16_t* caption;
};

// The empty type has its own row, so it yields an empty caption and clears the label, whereas "O"
// has no row and falls through to nullopt.
constexpr TypeCaption kCaptions[] = {
    {u"", u""},
    {u"N", u"Concepto"},
    {u"A", u"Aporte Parafiscal"},
    {u"P", u"Provisión"},
    {u"S", u"Entidad"},
};

} // namespace

std::optional<QString> conceptCaptionFor(const QString& type)
{
    for (const TypeCaption& entry : kCaptions)
        if (type == QStringView(entry.type))
            return QString::fromUtf16(entry.caption);
    return std::nullopt;
}
