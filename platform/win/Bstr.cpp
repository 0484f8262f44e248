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
    if (chars && length)
        std::memcpy(text, chars, bytes);
    else if (length)
        std::memset(text, 0, bytes);
    text[length] = u'\0';
    return text;
}

BSTR zSysAllocString(const QString& text)
{
    return zSysAllocStringLen(reinterpret_cast<const char16_t*>(text.utf16()), std::uint32_t(text.size()));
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

QString bstrToQString(BSTR text)
{
    if (!text)
        return QString();
    // Code units as they are; a leading U+FEFF is text, not a byte order mark.
    return QStringView(text, qsizetype(zSysStringLen(text))).toString();
}

void assignBstr(BSTR* variable, const QString& text)
{
    BSTR copy = zSysAllocString(text);
    zSysFreeString(*variable);
    *variable = copy;
}
