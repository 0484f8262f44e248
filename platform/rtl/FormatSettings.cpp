#include "platform/rtl/FormatSettings.h"

#include <QLocale>

namespace rtl {

FormatSettings& formatSettings()
{
    static FormatSettings settings{QLocale().dateFormat(QLocale::ShortFormat)};
    return settings;
}

} // namespace rtl
