/*
 * Wraps the build's version macro, which must expand to a string literal.
 */
#include "platform/rtl/BuildVersion.h"

namespace rtl {

QString buildVersion()
{
    return QStringLiteral(ZELVAR_BUILD_VERSION);
}

QString versionText()
{
    return QStringLiteral("Versión %1").arg(buildVersion());
}

} // namespace rtl
