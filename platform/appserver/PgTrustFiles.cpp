// Looking at who could change the files a connection's TLS trusts.
#include "platform/appserver/PgTrustFiles.h"

#include "platform/appserver/PgConnectPlan.h"

#include <QDir>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace appserver {
namespace {

// Debian's store of public authorities (ca-certificates), links resolved.
constexpr const char* kPublicStores[] = {"/etc/ssl/certs/", "/usr/share/ca-certificates/"};

QString namedOrDefault(const QByteArray& named, const char* fileName)
{
    if (!named.isEmpty())
        return QString::fromLocal8Bit(named);
    const passwd* account = ::getpwuid(::geteuid());
    return account ? QString::fromLocal8Bit(account->pw_dir) + QStringLiteral("/.postgresql/") + QLatin1String(fileName)
                   : QString();
}

// Why another user could change the step, or what it leads to; empty when
// nobody could. A sticky folder keeps a next step that exists its owner's.
QString foreignStep(const QString& step, const struct stat& status, bool stickyKeepsNext)
{
    if (!isAdministratorsOrClerks(status.st_uid))
        return QStringLiteral("%1 es de otro usuario del equipo (uid %2)").arg(step).arg(status.st_uid);
    const bool othersWrite = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    if (othersWrite && !(S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX) && stickyKeepsNext))
        return QStringLiteral("%1 lo pueden cambiar otros usuarios").arg(step);
    return {};
}

enum class Kind { File, Folder };

struct Checked {
    QString path;   // absolute, links resolved
    QString why;    // empty when nobody else could change it
};

// The path, links resolved, when nobody but a system account or the clerk
// can change what it names nor put something there; what is named need not
// exist yet, but then nobody else may make it.
Checked checkedPath(const QString& given, Kind kind)
{
    if (given.isEmpty())
        return {{}, QStringLiteral("no se halla la carpeta personal")};
    // The part of the path that exists, links resolved, and the rest as named.
    QString existing = QDir::isAbsolutePath(given) ? given : QDir::currentPath() + u'/' + given;
    QString missing;
    char* resolved = nullptr;
    while (!(resolved = ::realpath(existing.toLocal8Bit().constData(), nullptr))) {
        if (errno != ENOENT || existing == QLatin1String("/"))
            return {{}, QString::fromLocal8Bit(std::strerror(errno))};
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
            return {{}, QString::fromLocal8Bit(std::strerror(errno))};
        const bool last = i == parts.size();
        // The folder of revocation lists itself: any name in it is read.
        const bool keepsNext = !last || (missing.isEmpty() && kind == Kind::File);
        const QString why = foreignStep(step, status, keepsNext);
        if (!why.isEmpty())
            return {{}, why};
    }
    if (missing.isEmpty() && kind == Kind::File && !S_ISREG(status.st_mode))
        return {{}, QStringLiteral("no es un archivo")};
    if (missing.isEmpty() && kind == Kind::Folder && !S_ISDIR(status.st_mode))
        return {{}, QStringLiteral("no es una carpeta")};
    return {real + missing, {}};
}

// A folder of revocation lists and every name in it, as OpenSSL reads any.
Checked checkedFolder(const QString& given)
{
    Checked folder = checkedPath(given, Kind::Folder);
    if (!folder.why.isEmpty())
        return folder;
    const QStringList entries = QDir(folder.path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        const Checked file = checkedPath(folder.path + u'/' + entry, Kind::File);
        if (!file.why.isEmpty())
            return {{}, QStringLiteral("%1: %2").arg(entry, file.why)};
    }
    return folder;
}

} // namespace

PgTrustFiles trustFilesOf(const QByteArray& rootCertificate, const QByteArray& revocationList,
                          const QByteArray& revocationFolder)
{
    PgTrustFiles files;
    const auto refused = [&](const char* what, const QString& given, const QString& why) {
        files.pinned.clear();
        files.refusal = QStringLiteral("%1 %2: %3").arg(QString::fromUtf8(what), given, why);
        return files;
    };
    const QString root = namedOrDefault(rootCertificate, "root.crt");
    const Checked checkedRoot = checkedPath(root, Kind::File);
    if (!checkedRoot.why.isEmpty())
        return refused("El certificado raíz", root, checkedRoot.why);
    files.pinned << ConnectOption{"sslrootcert", checkedRoot.path.toLocal8Bit()};
    files.publicStore = std::any_of(std::begin(kPublicStores), std::end(kPublicStores),
                                    [&](const char* store) { return checkedRoot.path.startsWith(QLatin1String(store)); });
    // libpq reads its own root.crl only when neither is given.
    const bool neither = revocationList.isEmpty() && revocationFolder.isEmpty();
    if (!revocationList.isEmpty() || neither) {
        const QString list = namedOrDefault(revocationList, "root.crl");
        const Checked checkedList = checkedPath(list, Kind::File);
        if (!checkedList.why.isEmpty())
            return refused("La lista de revocación", list, checkedList.why);
        files.pinned << ConnectOption{"sslcrl", checkedList.path.toLocal8Bit()};
    }
    if (!revocationFolder.isEmpty()) {
        const QString folder = QString::fromLocal8Bit(revocationFolder);
        const Checked checkedLists = checkedFolder(folder);
        if (!checkedLists.why.isEmpty())
            return refused("La carpeta de listas de revocación", folder, checkedLists.why);
        files.pinned << ConnectOption{"sslcrldir", checkedLists.path.toLocal8Bit()};
    }
    return files;
}

} // namespace appserver
