#include "platform/win/RuntimeString.h"

#include <cstring>

QString runtimeStringToQString(const char16_t* text)
{
    if (!text)
        return QString();
    RuntimeStringHeader header;
    std::memcpy(&header, reinterpret_cast<const std::uint8_t*>(text) - sizeof header, sizeof header);
    // Code units as they are; a leading U+FEFF is text, not a byte order mark.
    return QStringView(text, header.length < 0 ? 0 : header.length).toString();
}

RuntimeStringConstant::RuntimeStringConstant(const QString& text)
{
    const std::size_t bytes = std::size_t(text.size()) * sizeof(char16_t);
    block_.reset(new std::uint8_t[sizeof(RuntimeStringHeader) + bytes + sizeof(char16_t)]);
    const RuntimeStringHeader header{1200, 2, -1, std::int32_t(text.size())};
    std::memcpy(block_.get(), &header, sizeof header);
    std::memcpy(block_.get() + sizeof header, text.utf16(), bytes);
    std::memset(block_.get() + sizeof header + bytes, 0, sizeof(char16_t));
}

const char16_t* RuntimeStringConstant::chars() const
{
    return reinterpret_cast<const char16_t*>(block_.get() + sizeof(RuntimeStringHeader));
}
