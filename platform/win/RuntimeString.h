#pragma once
// The runtime's reference-counted string: a pointer to the first character,
// preceded by a 12-byte header (code page, element size, reference count,
// length in characters); the characters are null-terminated.

#include <cstdint>
#include <memory>
#include <string_view>

struct RuntimeStringHeader {
    std::uint16_t codePage;     // 1200 for UTF-16
    std::uint16_t elementSize;  // 2
    std::int32_t refCount;      // -1 for a constant
    std::int32_t length;        // characters
};
static_assert(sizeof(RuntimeStringHeader) == 12);

// The characters of a runtime string, as many as its header says; null is an empty text.
std::u16string_view runtimeStringView(const char16_t* text);

// A constant runtime string that owns its storage, for callers that must hand
// one to the module (the host, tests).
class RuntimeStringConstant {
public:
    explicit RuntimeStringConstant(std::u16string_view text);
    const char16_t* chars() const;

private:
    std::unique_ptr<std::uint8_t[]> block_;
};
