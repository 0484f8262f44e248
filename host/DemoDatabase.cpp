#include "host/DemoDatabase.h"

#include "host/HostOptions.h"
#include "platform/appserver/ServerFactory.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>

namespace {

void makeDemoDatabase(const QString& path)
{
    const QString maker = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zelvar-db"));
    std::fprintf(stderr, "La base de datos de demostración no existe: zelvar-db la crea en %s\n", qPrintable(path));
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(maker, {QStringLiteral("--server"), path});
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw rtl::Exception(QStringLiteral("No se pudo crear la base de datos de demostración %1 con %2")
                                 .arg(path, maker));
}

} // namespace

void useDemoDatabaseWithoutServer(HostOptions& options)
{
    if (!options.server.trimmed().isEmpty())
        return;
    options.server = appserver::demoDatabasePath();
    if (options.user.isEmpty())
        options.user = QStringLiteral("demo");
    std::fprintf(stderr, "Sin --server: se usa la base de datos de demostración %s (usuario %s)\n",
                 qPrintable(options.server), qPrintable(options.user));
    rtl::requireOwnFolder(QFileInfo(options.server).absolutePath(), rtl::FileSharing::ownerOnly());
    if (!QFileInfo::exists(options.server))
        makeDemoDatabase(options.server);
}
