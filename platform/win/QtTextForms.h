#pragma once
// The boundary's text forms as Qt strings, for the code behind the boundary:
// every code unit is kept, and a leading U+FEFF or U+FFFE is text, not a
// byte order mark.

#include "platform/win/Bstr.h"
#include "platform/win/RuntimeString.h"
#include "platform/win/WideText.h"

#include <QString>

QString toQString(std::u16string_view text);
std::u16string_view toView(const QString& text);

inline QString bstrToQString(BSTR text) { return toQString(bstrView(text)); }
inline QString wideToQString(const char16_t* text) { return toQString(wideView(text)); }
inline QString runtimeStringToQString(const char16_t* text) { return toQString(runtimeStringView(text)); }

inline BSTR zSysAllocString(const QString& text)
{
    return zSysAllocStringLen(reinterpret_cast<const char16_t*>(text.utf16()), std::uint32_t(text.size()));
}
inline void assignBstr(BSTR* variable, const QString& text) { assignBstr(variable, toView(text)); }
