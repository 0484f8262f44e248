// Looking at who could change the certificate of authority of a connection.
#include "platform/appserver/PgRootCertificate.h"

#include "platform/appserver/PgConnectPlan.h"

#include <QDir>
#include <QStringList>
#include <algorithm>
#include <iterator>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace appserver {
namespace {

// Debian's store of public authorities (ca-certificates), links resolved.
constexpr const char* kPublicStores[] = {"/etc/ssl/certs/", "/usr/share/ca-certificates/"};

QString namedOrDefault(const QByteArray& named)
{
    if (!named.isEmpty())
        return QString::fromLocal8Bit(named);
    const passwd* account = ::getpwuid(::geteuid());
    return account ? QString::fromLocal8Bit(account->pw_dir) + QStringLiteral("/.postgresql/root.crt") : QString();
}

// Why another user could change the step, or what it leads to; empty when nobody could.
QString foreignStep(const QString& step, const struct stat& status, bool nextExists)
{
    if (!isAdministratorsOrClerks(status.st_uid))
        return QStringLiteral("%1 es de otro usuario del equipo (uid %2)").arg(step).arg(status.st_uid);
    const bool othersWrite = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    if (othersWrite && !(S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX) && nextExists))
        return QStringLiteral("%1 lo pueden cambiar otros usuarios").arg(step);
    return {};
}

} // namespace

PgRootCertificate rootCertificateOf(const QByteArray& named)
{
    const QString given = namedOrDefault(named);
    const auto refused = [&](const QString& why) {
        return PgRootCertificate{{}, QStringLiteral("El certificado raíz %1: %2").arg(given, why)};
    };
    if (given.isEmpty())
        return PgRootCertificate{{}, QStringLiteral("no se halla la carpeta personal, donde estaría el certificado raíz")};
    // The part of the path that exists, links resolved, and the rest as named.
    QString existing = QDir::isAbsolutePath(given) ? given : QDir::currentPath() + u'/' + given;
    QString missing;
    char* resolved = nullptr;
    while (!(resolved = ::realpath(existing.toLocal8Bit().constData(), nullptr))) {
        if (errno != ENOENT || existing == QLatin1String("/"))
            return refused(QString::fromLocal8Bit(std::strerror(errno)));
        const qsizetype slash = existing.lastIndexOf(u'/');
        missing = existing.mid(slash) + missing;
        existing = slash == 0 ? QStringLiteral("/") : existing.left(slash);
    }
    const QString real = QString::fromLocal8Bit(resolved);
    std::free(resolved);
    const QStringList parts = real.split(u'/', Qt::SkipEmptyParts);
    QString step = QStringLiteral("/");
    struct stat status{};
    for (qsizetype i = 0; i <= parts.size(); ++i) {
        if (i > 0)
            step = (i == 1 ? QString() : step) + u'/' + parts.at(i - 1);
        if (::lstat(step.toLocal8Bit().constData(), &status) != 0)
            return refused(QString::fromLocal8Bit(std::strerror(errno)));
        const QString why = foreignStep(step, status, i < parts.size() || missing.isEmpty());
        if (!why.isEmpty())
            return refused(why);
    }
    if (missing.isEmpty() && !S_ISREG(status.st_mode))
        return refused(QStringLiteral("no es un archivo"));
    const QString path = real + missing;
    const bool publicStore = std::any_of(std::begin(kPublicStores), std::end(kPublicStores),
                                         [&](const char* store) { return path.startsWith(QLatin1String(store)); });
    return PgRootCertificate{path, {}, publicStore};
}

} // namespace appserver
