/*
 * Chooses the module file's path from the environment or the executable's folder.
 */
#include "host/ModulePath.h"

#include <QCoreApplication>
#include <QDir>

QString defaultModulePath()
{
    const QString file = QStringLiteral("CNmDmovs.odzl");
    const QString configured = qEnvironmentVariable("ZELVAR_LIBDIR");
    // A configured folder is used without looking for the file there, so a wrong one is not
    // replaced by the other places.
    if (!configured.isEmpty())
        return QDir(configured).filePath(file);
    const QDir programs(QCoreApplication::applicationDirPath());
    if (programs.exists(file))
        return programs.filePath(file);
    return QDir::cleanPath(programs.filePath(QStringLiteral(ZELVAR_LIBDIR_FROM_BINDIR "/") + file));
}
