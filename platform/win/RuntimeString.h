#pragma once
// The runtime's reference-counted string: a pointer to the first character,
// preceded by a 12-byte header (code page, element size, reference count,
// length in characters); the characters are null-terminated.

#include <QString>
#include <cstdint>
#include <memory>

struct RuntimeStringHeader {
    std::uint16_t codePage;     // 1200 for UTF-16
    std::uint16_t elementSize;  // 2
    std::int32_t refCount;      // -1 for a constant
    std::int32_t length;        // characters
};
static_assert(sizeof(RuntimeStringHeader) == 12);

// Reads a runtime string; null is an empty text. The length comes from the header.
QString runtimeStringToQString(const char16_t* text);

// A constant runtime string that owns its storage, for callers that must hand
// one to the module (the host, tests).
class RuntimeStringConstant {
public:
    explicit RuntimeStringConstant(const QString& text);
    const char16_t* chars() const;

private:
    std::unique_ptr<std::uint8_t[]> block_;
};
