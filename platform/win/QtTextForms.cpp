#include "platform/win/QtTextForms.h"

QString toQString(std::u16string_view text)
{
    // Not fromUtf16: it would take a leading U+FEFF or U+FFFE for a byte order mark.
    return QStringView(text.data(), qsizetype(text.size())).toString();
}

std::u16string_view toView(const QString& text)
{
    return std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()));
}
