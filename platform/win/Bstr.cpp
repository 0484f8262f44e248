/*
 * Keeps strings in blocks of a 32-bit byte count, the UTF-16 units and a terminating zero. A BSTR
 * points at the first unit, past the count, so it must be released with zSysFreeString and not
 * with free(). The length comes from the count, so zeros inside the text are kept.
 */
#include "platform/win/Bstr.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {
constexpr std::size_t kPrefix = sizeof(std::uint32_t);
}

BSTR zSysAllocStringLen(const char16_t* chars, std::uint32_t length)
{
    const std::size_t bytes = std::size_t(length) * sizeof(char16_t);
    auto* block = static_cast<unsigned char*>(std::malloc(kPrefix + bytes + sizeof(char16_t)));
    if (!block)
        throw std::bad_alloc();
    const auto byteLength = std::uint32_t(bytes);
    std::memcpy(block, &byteLength, kPrefix);
    auto* text = reinterpret_cast<char16_t*>(block + kPrefix);
    // A null chars with a length gives a string of that many zero units.
    if (chars && length)
        std::memcpy(text, chars, bytes);
    else if (length)
        std::memset(text, 0, bytes);
    text[length] = u'\0';
    return text;
}

void zSysFreeString(BSTR text)
{
    if (text)
        std::free(reinterpret_cast<unsigned char*>(text) - kPrefix);
}

std::uint32_t zSysStringLen(BSTR text)
{
    if (!text)
        return 0;
    std::uint32_t bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<unsigned char*>(text) - kPrefix, kPrefix);
    return bytes / sizeof(char16_t);
}

std::u16string_view bstrView(BSTR text)
{
    return text ? std::u16string_view(text, zSysStringLen(text)) : std::u16string_view();
}

void assignBstr(BSTR* variable, std::u16string_view text)
{
    // Copies before freeing, so text may be a view of the old string, and a failed allocation
    // leaves the variable as it was.
    BSTR copy = zSysAllocStringLen(text.data(), std::uint32_t(text.size()));
    zSysFreeString(*variable);
    *variable = copy;
}
