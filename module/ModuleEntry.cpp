// The exports' calls turned into the lifecycle's, with the texts copied into Qt strings.
#include "module/ModuleEntry.h"

#include "module/ModuleLifecycle.h"
#include "platform/rtl/Conversions.h"
#include "platform/win/QtTextForms.h"

HWND enterStart(const StartTexts& texts)
{
    // The braces fill StartArguments by position, and its eight texts are all QString: two swapped
    // here would still compile, so this order must follow the struct's.
    return startModule({texts.taskWindow, toQString(texts.protocol), toQString(texts.alias), toQString(texts.server),
                        toQString(texts.user), toQString(texts.password), toQString(texts.company),
                        toQString(texts.parameters), toQString(texts.versionAndDate)});
}

void enterStop()
{
    stopModule();
}

void enterResize(std::int32_t width, std::int32_t height)
{
    resizeModule(width, height);
}

void enterResizeHeight(std::int32_t height)
{
    resizeModuleHeight(height);
}

std::int32_t enterTextToInt(std::u16string_view text)
{
    // A conversion error passes through uncaught, so CambiarTamanoW never reaches its resize with
    // a half-read size.
    return rtl::strToInt(toQString(text));
}
