// Opening, checking and putting in place the file of an export (the rules
// are in the header). Every check works on the folder's descriptor and the
// name in it, never on a resolved path.
#include "platform/report/ExportFile.h"

#include "platform/report/ReportError.h"
#include "platform/rtl/FolderPath.h"
#include "platform/rtl/ProtectedFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace report {
namespace {

constexpr mode_t kNewFileMode = 0600;

QString systemReason()
{
    // Reads errno, so it must come before any other call that may change it.
    return QString::fromLocal8Bit(std::strerror(errno));
}

ReportError refusal(const QString& path, const QString& reason)
{
    return ReportError(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(path, reason));
}

// Absolute and cleaned as text; no link is looked at.
QString absoluteDestination(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QByteArray lastPart(const QString& absolute)
{
    return QFile::encodeName(QFileInfo(absolute).fileName());
}

// The destination's folder, walked to without following another user's link
// in a shared folder.
rtl::FileDescriptor openFolder(const QString& absolute)
{
    try {
        return rtl::openFolderPath(QFileInfo(absolute).absolutePath());
    } catch (const rtl::Exception& error) {
        throw ReportError(QStringLiteral("No se pudo escribir el archivo %1. %2").arg(absolute, error.message()));
    }
}

// What the new file takes over from the one it replaces.
struct Replacement {
    mode_t mode = kNewFileMode;
    gid_t group = gid_t(-1);   // the replaced file's, when its bits are kept
};

// What the file that takes the place of whatever is at `name` keeps of it;
// raises when that may not be replaced.
Replacement replacementFor(int folderFd, const QByteArray& name, const QString& path)
{
    if (name.isEmpty() || name == "." || name == "..")
        throw refusal(path, QStringLiteral("no es un nombre de archivo"));
    struct stat entry {};
    if (::fstatat(folderFd, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return {};
        throw refusal(path, systemReason());
    }
    struct stat folder {};
    if (::fstat(folderFd, &folder) != 0)
        throw refusal(path, systemReason());
    const bool ours = entry.st_uid == ::geteuid();
    if ((folder.st_mode & S_ISVTX) && !ours && entry.st_uid != folder.st_uid)
        throw refusal(path, S_ISLNK(entry.st_mode) ? QStringLiteral("es un enlace simbólico de otro usuario en una carpeta "
                                                                    "compartida; no se reemplaza ni se sigue")
                                                   : QStringLiteral("es un archivo de otro usuario en una carpeta compartida; "
                                                                    "no se reemplaza"));
    if (S_ISLNK(entry.st_mode))
        return {};
    if (S_ISDIR(entry.st_mode))
        throw refusal(path, QStringLiteral("es una carpeta"));
    if (!S_ISREG(entry.st_mode))
        throw refusal(path, QStringLiteral("no es un archivo común"));
    if (::faccessat(folderFd, name.constData(), W_OK, AT_EACCESS) != 0)
        throw refusal(path, QStringLiteral("el archivo existente es de solo lectura"));
    // A file with other names (a hard link someone made to it, perhaps in
    // /tmp) had its bits chosen for those: the new file is a new one.
    if (!ours || entry.st_nlink > 1)
        return {};
    return {entry.st_mode & 0777, entry.st_gid};
}

// The replaced file's bits with its group. Where the file cannot be given
// that group, it gets no group bits: they were meant for that group only.
mode_t modeWithGroup(int fd, const Replacement& replacement)
{
    if (!(replacement.mode & 070))
        return replacement.mode;
    struct stat made {};
    if (::fstat(fd, &made) == 0 && made.st_gid == replacement.group)
        return replacement.mode;
    if (::fchown(fd, uid_t(-1), replacement.group) == 0)
        return replacement.mode;
    return replacement.mode & ~mode_t(070);
}

QByteArray hiddenName(const QByteArray& name)
{
    return "." + name + "." + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

} // namespace

void refuseProtectedFile(const QString& path)
{
    if (rtl::isProtectedFile(path))
        throw ReportError(rtl::protectedFileRefusal(path));
}

void refuseUnreplaceable(const QString& path)
{
    const QString absolute = absoluteDestination(path);
    replacementFor(openFolder(absolute).get(), lastPart(absolute), absolute);
}

ExportFile::ExportFile(const QString& path)
    : path_(absoluteDestination(path)), name_(lastPart(path_)), folder_(openFolder(path_))
{
    const int folderFd = folder_.get();
    replacementFor(folderFd, name_, path_);
    refuseProtectedFile(path_);
    int fd = ::openat(folderFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, kNewFileMode);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // No unnamed files here: a hidden name only its owner may read.
        namedTemporary_ = hiddenName(name_);
        fd = ::openat(folderFd, namedTemporary_.constData(), O_CREAT | O_EXCL | O_NOFOLLOW | O_RDWR | O_CLOEXEC,
                      kNewFileMode);
        if (fd < 0)
            namedTemporary_.clear();
    }
    if (fd < 0)
        fail(systemReason());
    if (!file_.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (!namedTemporary_.isEmpty())
            ::unlinkat(folderFd, namedTemporary_.constData(), 0);
        fail(file_.errorString());
    }
}

ExportFile::~ExportFile()
{
    file_.close();
    if (!committed_ && !namedTemporary_.isEmpty())
        ::unlinkat(folder_.get(), namedTemporary_.constData(), 0);
}

void ExportFile::fail(const QString& reason) const
{
    throw refusal(path_, reason);
}

// QFile names the first write that fails from its buffer an unknown error;
// writing what it still holds once more gives the system's reason.
QString ExportFile::writeFailure()
{
    if (file_.error() != QFileDevice::ResourceError)
        file_.flush();
    return file_.errorString();
}

void ExportFile::write(const QByteArray& bytes)
{
    if (file_.write(bytes) != bytes.size())
        fail(writeFailure());
}

void ExportFile::commit()
{
    prepare();
    place();
    syncFolder();
}

// The name is looked at: it may have changed while the file was written.
void ExportFile::prepare()
{
    if (!file_.flush())
        fail(writeFailure());
    if (::fsync(file_.handle()) != 0)
        fail(systemReason());
    replacementFor(folder_.get(), name_, path_);
}

// The name is looked at once more, just before the file takes its place.
void ExportFile::place()
{
    const int fd = file_.handle();
    const int folderFd = folder_.get();
    if (::fchmod(fd, modeWithGroup(fd, replacementFor(folderFd, name_, path_))) != 0)
        fail(systemReason());
    QByteArray linked = namedTemporary_;
    if (linked.isEmpty()) {
        linked = hiddenName(name_);
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        if (::linkat(fd, "", folderFd, linked.constData(), AT_EMPTY_PATH) != 0
            && ::linkat(AT_FDCWD, self.constData(), folderFd, linked.constData(), AT_SYMLINK_FOLLOW) != 0)
            fail(systemReason());
    }
    if (::renameat(folderFd, linked.constData(), folderFd, name_.constData()) != 0) {
        const QString reason = systemReason();
        ::unlinkat(folderFd, linked.constData(), 0);
        fail(reason);
    }
    committed_ = true;
    file_.close();
}

void ExportFile::syncFolder()
{
    ::fsync(folder_.get());
}

} // namespace report
