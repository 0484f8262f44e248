#include "host/DemoDatabase.h"

#include "db/DemoPassword.h"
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

// How to sign in on the demo database. The host knows it is its demo
// database because it chose the file itself, not from anything in the file;
// the only password it ever names is the documented default, and only when
// that is the one the database was made with or may have been.
QString demoLoginHint(bool madeNow)
{
    const QString user = QString::fromLatin1(db::kDefaultDemoUser);
    const QString password = QString::fromLatin1(db::kDefaultDemoPassword);
    // Only whether it is set: its text stays where the password source takes it.
    const bool passwordGiven = !qEnvironmentVariableIsEmpty("ZELVAR_PASSWORD");
    if (madeNow && passwordGiven)
        return QStringLiteral("Base de datos de demostración: el usuario %1 entra con la contraseña que dio ZELVAR_PASSWORD.").arg(user);
    if (madeNow)
        return QStringLiteral("Base de datos de demostración: usuario %1, contraseña %2.").arg(user, password);
    return QStringLiteral("Base de datos de demostración: usuario %1, contraseña %2, salvo que ZELVAR_PASSWORD "
                          "diera otra al crearla.").arg(user, password);
}

} // namespace

void useDemoDatabaseWithoutServer(HostOptions& options)
{
    if (!options.server.trimmed().isEmpty())
        return;
    options.server = appserver::demoDatabasePath();
    if (options.user.isEmpty())
        options.user = QString::fromLatin1(db::kDefaultDemoUser);
    std::fprintf(stderr, "Sin --server: se usa la base de datos de demostración %s (usuario %s)\n",
                 qPrintable(options.server), qPrintable(options.user));
    rtl::requireOwnFolder(QFileInfo(options.server).absolutePath(), rtl::FileSharing::ownerOnly());
    const bool madeNow = !QFileInfo::exists(options.server);
    if (madeNow)
        makeDemoDatabase(options.server);
    options.loginHint = demoLoginHint(madeNow);
}
