// The module behind its boundary, replaced for the 32-bit Windows build of the
// boundary: each call prints what reached it, so that the caller's transcript
// shows whether the conventions delivered every argument in its place.
#include "module/ModuleEntry.h"

#include <cstdio>
#include <string>

namespace {

std::string ascii(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 128 ? char(c) : '?';
    return out;
}

} // namespace

HWND enterStart(const StartTexts& t)
{
    std::printf("start %lu %s|%s|%s|%s|%s|%s|%s|%s\n", static_cast<unsigned long>(t.taskWindow),
                ascii(t.protocol).c_str(), ascii(t.alias).c_str(), ascii(t.server).c_str(), ascii(t.user).c_str(),
                ascii(t.password).c_str(), ascii(t.company).c_str(), ascii(t.parameters).c_str(),
                ascii(t.versionAndDate).c_str());
    return t.taskWindow + 1;
}

void enterStop()
{
    std::printf("stop\n");
}

void enterResize(std::int32_t width, std::int32_t height)
{
    std::printf("resize %ld %ld\n", long(width), long(height));
}

void enterResizeHeight(std::int32_t height)
{
    std::printf("height %ld\n", long(height));
}

std::int32_t enterTextToInt(std::u16string_view text)
{
    return std::int32_t(std::stol(ascii(text)));
}
