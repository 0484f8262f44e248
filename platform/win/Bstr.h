#pragma once
// The COM string: a pointer to UTF-16 characters preceded by their length in
// bytes as a 32-bit value, null-terminated. A null BSTR is an empty text.
// Allocated and released only through these functions. Needs only the
// standard library, so that the module's boundary builds for any target.

#include <cstdint>
#include <string_view>

using BSTR = char16_t*;

BSTR zSysAllocStringLen(const char16_t* chars, std::uint32_t length);
void zSysFreeString(BSTR text);
std::uint32_t zSysStringLen(BSTR text);

// The characters of a BSTR, every code unit as it is (null gives an empty view).
std::u16string_view bstrView(BSTR text);

// Replaces the caller's variable with a new copy of the text, releasing the
// previous value first.
void assignBstr(BSTR* variable, std::u16string_view text);
