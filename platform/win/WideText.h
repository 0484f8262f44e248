#pragma once
// Plain wide text: a pointer to null-terminated UTF-16. A null pointer is an empty text.

#include <string_view>

// The characters up to the first NUL, every code unit as it is.
std::u16string_view wideView(const char16_t* text);
