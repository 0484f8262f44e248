#include "platform/win/WideText.h"

QString wideToQString(const char16_t* text)
{
    if (!text)
        return QString();
    // Not fromUtf16: it would take a leading U+FEFF or U+FFFE for a byte order mark.
    return QStringView(text).toString();
}
