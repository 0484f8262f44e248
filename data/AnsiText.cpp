// Windows-1252 is Latin-1 except for 0x80-0x9F, where 27 positions hold
// typographic characters and five are unassigned.

#include "data/AnsiText.h"

#include <QList>

#include <algorithm>
#include <array>

namespace dmovs {
namespace {

// The characters of 0x80-0x9F, sorted for binary search.
constexpr std::array<char32_t, 27> kUpperControls = [] {
    std::array<char32_t, 27> chars{0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
                                   0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                   0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};
    std::sort(chars.begin(), chars.end());
    return chars;
}();

bool heldByWindows1252(char32_t code)
{
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return true;
    return std::binary_search(kUpperControls.begin(), kUpperControls.end(), code);
}

} // namespace

QString windows1252Text(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (const uint each : text.toUcs4()) {
        const char32_t code = each;
        result += heldByWindows1252(code) ? QString::fromUcs4(&code, 1) : QStringLiteral("?");
    }
    return result;
}

} // namespace dmovs
