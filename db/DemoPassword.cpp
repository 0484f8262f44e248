// The demo password setting.
#include "db/DemoPassword.h"

#include <QtGlobal>

namespace db {

QString demoPassword()
{
    const QString configured = qEnvironmentVariable("ZELVAR_PASSWORD");
    return configured.isEmpty() ? QString::fromLatin1(kDefaultDemoPassword) : configured;
}

} // namespace db
