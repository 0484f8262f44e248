#include "platform/win/WideText.h"

QString wideToQString(const char16_t* text)
{
    if (!text)
        return QString();
    return QString::fromUtf16(text);
}
