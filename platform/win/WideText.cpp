/*
 * Views null-terminated text in place, without copying; null is never measured.
 */
#include "platform/win/WideText.h"

std::u16string_view wideView(const char16_t* text)
{
    return text ? std::u16string_view(text) : std::u16string_view();
}
