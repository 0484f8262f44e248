#pragma once
// The COM string: a pointer to UTF-16 characters preceded by their length in
// bytes as a 32-bit value, null-terminated. A null BSTR is an empty text.
// Allocated and released only through this pair of functions.

#include <QString>
#include <cstdint>

using BSTR = char16_t*;

BSTR zSysAllocStringLen(const char16_t* chars, std::uint32_t length);
BSTR zSysAllocString(const QString& text);
void zSysFreeString(BSTR text);
std::uint32_t zSysStringLen(BSTR text);

// Copies a BSTR (null gives an empty text).
QString bstrToQString(BSTR text);

// Replaces the caller's variable with a new copy of the text, releasing the
// previous value first.
void assignBstr(BSTR* variable, const QString& text);
