/*
 * Writes an export so that the destination changes only in one rename at the end. The constructor
 * resolves and checks the destination, keeps its folder open and creates a file there without a
 * name, or with a hidden one where the file system has no unnamed files. After the writes,
 * commit() flushes, sets the permissions, syncs, links an unnamed file under a hidden name and
 * renames it over the destination. A hidden file that was not committed is unlinked by the
 * destructor.
 */
#include "platform/report/ExportFile.h"

#include "platform/report/ReportError.h"
#include "platform/rtl/ProtectedFiles.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace report {
namespace {

QString systemReason()
{
    // Reads errno, so it must come before any other call that may change it.
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Where a link reaches the destination, the file it reaches is replaced.
QString resolved(const QString& path)
{
    const QFileInfo info(path);
    // The canonical path is empty for a link that leads nowhere; the link's own path is then the
    // destination.
    return info.isSymLink() && !info.canonicalFilePath().isEmpty() ? info.canonicalFilePath() : info.absoluteFilePath();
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

void refuseReadOnlyFile(const QString& path)
{
    const QByteArray local = QFile::encodeName(path);
    struct stat info {};
    // A path that cannot be examined passes here, above all one that does not exist yet.
    if (::stat(local.constData(), &info) != 0)
        return;
    if (S_ISDIR(info.st_mode))
        throw ReportError(QStringLiteral("No se pudo escribir el archivo %1: es una carpeta").arg(path));
    // A rename needs write access to the folder only, so without this test a read-only file would
    // be replaced. AT_EACCESS asks for the effective user, the one the writes run as.
    if (::faccessat(AT_FDCWD, local.constData(), W_OK, AT_EACCESS) != 0)
        throw ReportError(QStringLiteral("No se pudo escribir el archivo %1: el archivo existente es de solo lectura").arg(path));
}

ExportFile::ExportFile(const QString& path) : path_(resolved(path))
{
    refuseProtectedFile(path_);
    refuseReadOnlyFile(path_);
    const QFileInfo info(path_);
    folder_ = QFile::encodeName(info.absolutePath());
    name_ = QFile::encodeName(info.fileName());
    folderFd_ = ::open(folder_.constData(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
    if (folderFd_ < 0)
        fail(QStringLiteral("la carpeta no existe o no se puede abrir"));
    int fd = ::openat(folderFd_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    // These errors mean that unnamed files are not supported; others, such as a denied folder, go
    // on to fail().
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // No unnamed files here: a hidden name only its owner may read.
        namedTemporary_ = hiddenName(name_);
        fd = ::openat(folderFd_, namedTemporary_.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    }
    if (fd < 0)
        fail(systemReason());
    if (!file_.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fail(file_.errorString());
    }
}

ExportFile::~ExportFile()
{
    file_.close();
    if (!committed_ && !namedTemporary_.isEmpty())
        ::unlinkat(folderFd_, namedTemporary_.constData(), 0);
    if (folderFd_ >= 0)
        ::close(folderFd_);
}

void ExportFile::fail(const QString& reason) const
{
    throw ReportError(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(path_, reason));
}

void ExportFile::write(const QByteArray& bytes)
{
    if (file_.write(bytes) != bytes.size())
        fail(file_.errorString());
}

void ExportFile::commit()
{
    // fsync sees only what the kernel has, so QFile's own buffer has to be emptied first.
    if (!file_.flush())
        fail(file_.errorString());
    const int fd = file_.handle();
    // A replaced file keeps its permissions; a new one has the umask's.
    struct stat existing {};
    if (::fstatat(folderFd_, name_.constData(), &existing, 0) == 0)
        ::fchmod(fd, existing.st_mode & 07777);
    else if (!namedTemporary_.isEmpty()) {
        // The umask can be read only by setting it, hence the second call that puts it back. A
        // mask of 022 gives 0666 & ~022 = 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    if (::fsync(fd) != 0)
        fail(systemReason());
    QByteArray linked = namedTemporary_;
    // linkat cannot replace an existing name, so the file first gets a hidden one that the rename
    // can move.
    if (linked.isEmpty()) {
        linked = hiddenName(name_);
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        // Linking by the bare descriptor may need a privilege; the way through /proc does not.
        if (::linkat(fd, "", folderFd_, linked.constData(), AT_EMPTY_PATH) != 0
            && ::linkat(AT_FDCWD, self.constData(), folderFd_, linked.constData(), AT_SYMLINK_FOLLOW) != 0)
            fail(systemReason());
    }
    if (::renameat(folderFd_, linked.constData(), folderFd_, name_.constData()) != 0) {
        // Taken before unlinkat, which may overwrite errno.
        const QString reason = systemReason();
        ::unlinkat(folderFd_, linked.constData(), 0);
        fail(reason);
    }
    committed_ = true;
    ::fsync(folderFd_);
    file_.close();
}

} // namespace report
