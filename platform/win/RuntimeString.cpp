/*
 * Reads and builds strings whose header sits directly before the first character, so the pointer
 * passed around addresses the text, not the allocated block.
 */
#include "platform/win/RuntimeString.h"

#include <cstring>

std::u16string_view runtimeStringView(const char16_t* text)
{
    if (!text)
        return {};
    RuntimeStringHeader header;
    // Copying the header out avoids relying on the alignment of the address before the text.
    std::memcpy(&header, reinterpret_cast<const std::uint8_t*>(text) - sizeof header, sizeof header);
    return std::u16string_view(text, header.length < 0 ? 0 : std::size_t(header.length));
}

RuntimeStringConstant::RuntimeStringConstant(std::u16string_view text)
{
    const std::size_t bytes = text.size() * sizeof(char16_t);
    // Two characters take 12 header bytes, 4 of text and 2 of terminator: 18.
    block_.reset(new std::uint8_t[sizeof(RuntimeStringHeader) + bytes + sizeof(char16_t)]);
    const RuntimeStringHeader header{1200, 2, -1, std::int32_t(text.size())};
    std::memcpy(block_.get(), &header, sizeof header);
    if (bytes)
        std::memcpy(block_.get() + sizeof header, text.data(), bytes);
    std::memset(block_.get() + sizeof header + bytes, 0, sizeof(char16_t));
}

const char16_t* RuntimeStringConstant::chars() const
{
    return reinterpret_cast<const char16_t*>(block_.get() + sizeof(RuntimeStringHeader));
}
