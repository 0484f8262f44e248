// Making and checking the folders and files of databases (the rules are in
// the header). Folders are walked one part at a time from the root, so that
// each one made here is the one opened and given its mode.
#include "platform/rtl/PrivateFiles.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/FolderPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rtl {
namespace {

QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString absoluteClean(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void checkOwnFolder(int fd, const QString& folder, const FileSharing& sharing)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw Exception(QStringLiteral("No se pudo examinar la carpeta %1: %2").arg(folder, systemReason()));
    if (info.st_uid != ::geteuid() && info.st_uid != 0)
        throw Exception(
            QStringLiteral("La carpeta %1 es de otro usuario: la base de datos no se crea ni se abre allí").arg(folder));
    const bool sharedGroupWrites = sharing.isShared() && info.st_gid == sharing.group();
    if ((info.st_mode & S_IWOTH) || ((info.st_mode & S_IWGRP) && !sharedGroupWrites))
        throw Exception(QStringLiteral("Otros usuarios pueden modificar la carpeta %1 (permisos %2): la base de datos no "
                                       "se crea ni se abre allí; use una carpeta solo suya (chmod 700)")
                            .arg(folder, QString::number(info.st_mode & 07777, 8)));
    // Without the group and its set-group-ID bit, the -wal and -shm files a
    // clerk's SQLite makes would be of the clerk's own group.
    if (sharing.isShared() && (info.st_gid != sharing.group() || !(info.st_mode & S_ISGID)))
        throw Exception(QStringLiteral("La carpeta %1 debe ser del grupo %2 y tener el bit set-group-ID "
                                       "(chgrp %2; chmod 2770) para compartir la base de datos")
                            .arg(folder, sharing.groupName()));
}

// A folder on the way to a database: whoever else may rename its entries
// could put another folder, or a link, in place of the next part at any
// time. A sticky folder (such as /tmp) lets nobody rename another's entry.
void checkFolderOnTheWay(int fd, const QString& folder, const FileSharing& sharing)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw Exception(QStringLiteral("No se pudo examinar la carpeta %1: %2").arg(folder, systemReason()));
    if (info.st_uid != ::geteuid() && info.st_uid != 0)
        throw Exception(QStringLiteral("La carpeta %1, en el camino a la base de datos, es de otro usuario: la base de "
                                       "datos no se crea ni se abre allí")
                            .arg(folder));
    const bool sharedGroupWrites = sharing.isShared() && info.st_gid == sharing.group();
    const bool othersWrite = (info.st_mode & S_IWOTH) || ((info.st_mode & S_IWGRP) && !sharedGroupWrites);
    if (othersWrite && !(info.st_mode & S_ISVTX))
        throw Exception(QStringLiteral("Otros usuarios pueden modificar la carpeta %1, en el camino a la base de datos "
                                       "(permisos %2): la base de datos no se crea ni se abre allí")
                            .arg(folder, QString::number(info.st_mode & 07777, 8)));
}

// The folder of a database, reached through folders no other user may
// change, and itself the user's own.
FileDescriptor openDatabaseFolder(const QString& folder, const FileSharing& sharing, const MakeFolder& makeFolder = {})
{
    FileDescriptor fd = openFolderPath(folder, makeFolder, [&sharing](int on, const QString& shown) {
        checkFolderOnTheWay(on, shown, sharing);
    });
    checkOwnFolder(fd.get(), folder, sharing);
    return fd;
}

// The mode, and the group when shared, of a folder or file just made.
void applySharing(int fd, const QString& what, mode_t mode, const FileSharing& sharing)
{
    if (sharing.isShared() && ::fchown(fd, uid_t(-1), sharing.group()) != 0)
        throw Exception(QStringLiteral("No se pudo dar %1 al grupo %2 (quien lo crea debe pertenecer a él): %3")
                            .arg(what, sharing.groupName(), systemReason()));
    if (::fchmod(fd, mode) != 0)
        throw Exception(QStringLiteral("No se pudieron fijar los permisos de %1: %2").arg(what, systemReason()));
}

// A missing folder on the way to a database, made with the sharing's mode
// and group. One that appeared at the name meanwhile is looked at by the walk.
void makeSharedFolder(int parent, const QByteArray& name, const QString& shown, const FileSharing& sharing)
{
    if (::mkdirat(parent, name.constData(), 0700) != 0) {
        if (errno == EEXIST)
            return;
        throw Exception(QStringLiteral("No se pudo crear la carpeta %1: %2").arg(shown, systemReason()));
    }
    // Made here: no link can be at the name but one put there since.
    const FileDescriptor made(::openat(parent, name.constData(), O_DIRECTORY | O_NOFOLLOW | O_RDONLY | O_CLOEXEC));
    if (!made.isOpen())
        throw Exception(QStringLiteral("No se pudo abrir la carpeta %1: %2").arg(shown, systemReason()));
    applySharing(made.get(), QStringLiteral("la carpeta %1").arg(shown), sharing.folderMode(), sharing);
}

// Whether this process may give its files to `group`.
bool isMemberOf(gid_t group)
{
    if (::geteuid() == 0 || ::getegid() == group)
        return true;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(size_t(std::max(count, 0)));
    if (count <= 0 || ::getgroups(count, groups.data()) != count)
        return false;
    return std::find(groups.cbegin(), groups.cend(), group) != groups.cend();
}

} // namespace

FileSharing FileSharing::withGroup(const QString& name)
{
    const QByteArray local = name.toLocal8Bit();
    std::vector<char> buffer(16384);
    struct group entry {};
    struct group* found = nullptr;
    if (::getgrnam_r(local.constData(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        throw Exception(QStringLiteral("No existe el grupo %1").arg(name));
    if (!isMemberOf(found->gr_gid))
        throw Exception(QStringLiteral("No pertenece al grupo %1: solo un miembro del grupo (o root) comparte con él la "
                                       "base de datos").arg(name));
    FileSharing sharing;
    sharing.groupName_ = name;
    sharing.group_ = found->gr_gid;
    return sharing;
}

void requireOwnFolder(const QString& folder, const FileSharing& sharing)
{
    if (!QFileInfo::exists(folder) && !QFileInfo(folder).isSymLink())
        return;
    openDatabaseFolder(folder, sharing);
}

NewPrivateFile::NewPrivateFile(const QString& path, const FileSharing& sharing) : path_(absoluteClean(path))
{
    const QFileInfo info(path_);
    folder_ = openDatabaseFolder(info.absolutePath(), sharing, [&sharing](int parent, const QByteArray& name, const QString& shown) {
        makeSharedFolder(parent, name, shown, sharing);
    });
    name_ = QFile::encodeName(info.fileName());
    file_ = FileDescriptor(
        ::openat(folder_.get(), name_.constData(), O_CREAT | O_EXCL | O_NOFOLLOW | O_RDWR | O_CLOEXEC, 0600));
    if (!file_.isOpen() && errno == EEXIST)
        throw Exception(QStringLiteral("Ya existe el archivo %1; no se sobrescribe").arg(path_));
    if (!file_.isOpen())
        throw Exception(QStringLiteral("No se pudo crear el archivo %1: %2").arg(path_, systemReason()));
    try {
        applySharing(file_.get(), QStringLiteral("el archivo %1").arg(path_), sharing.fileMode(), sharing);
    } catch (...) {
        removeUnlessKept();
        throw;
    }
}

NewPrivateFile::~NewPrivateFile()
{
    removeUnlessKept();
}

bool NewPrivateFile::hasContents() const
{
    struct stat info {};
    return ::fstat(file_.get(), &info) == 0 && info.st_size > 0;
}

// Only while the name still reaches this file: whatever took its place stays.
void NewPrivateFile::removeUnlessKept()
{
    if (kept_ || !file_.isOpen())
        return;
    struct stat ours {};
    struct stat named {};
    if (::fstat(file_.get(), &ours) == 0 && ::fstatat(folder_.get(), name_.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && ours.st_dev == named.st_dev && ours.st_ino == named.st_ino)
        ::unlinkat(folder_.get(), name_.constData(), 0);
    kept_ = true;
}

} // namespace rtl
