#pragma once
// What the exports hand on to: the module behind its boundary. The texts are
// views into the host's storage, valid for the call; everything behind copies
// them. Needs only the standard library, so that the boundary builds alone
// for the host's own platform (see tests/module/boundary/).

#include "platform/win/WindowHandle.h"

#include <cstdint>
#include <string_view>

struct StartTexts {
    HWND taskWindow = 0;
    std::u16string_view protocol;
    std::u16string_view alias;
    std::u16string_view server;
    std::u16string_view user;
    std::u16string_view password;
    std::u16string_view company;
    std::u16string_view parameters;
    std::u16string_view versionAndDate;   // "version;date"
};

HWND enterStart(const StartTexts& texts);
void enterStop();
void enterResize(std::int32_t width, std::int32_t height);
void enterResizeHeight(std::int32_t height);
// A decimal text with an optional sign as a signed 32-bit integer; the
// runtime's conversion error when it is not one.
std::int32_t enterTextToInt(std::u16string_view text);
