/*
 * The first call of formatSettings() takes the date format from the default locale and keeps it,
 * so useSpanishFormatsByDefault() has to run before it.
 */
#include "platform/rtl/FormatSettings.h"

#include <QLocale>

namespace rtl {

FormatSettings& formatSettings()
{
    static FormatSettings settings{QLocale().dateFormat(QLocale::ShortFormat)};
    return settings;
}

void useSpanishFormatsByDefault()
{
    if (QLocale().language() == QLocale::C)
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Colombia));
}

} // namespace rtl
