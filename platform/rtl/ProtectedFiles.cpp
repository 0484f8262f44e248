/*
 * Keeps a process-wide list of files and recognises them by resolved path or by device and inode.
 * protectFile adds the file and its side names, and isProtectedFile looks a path up. Both hold the
 * same mutex while they use the list, and entries are never removed.
 */
#include "platform/rtl/ProtectedFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStringList>
#include <sys/stat.h>

namespace rtl {
namespace {

// The empty suffix stands for the database itself.
const char* const kSideSuffixes[] = {"", "-wal", "-shm", "-journal"};

// Device and inode stay 0 when the file did not exist as it was protected; such an entry matches
// by path only.
struct Protected {
    QString path;     // absolute, with the folder's links resolved
    dev_t device;
    ino_t inode;
};

QMutex& guard()
{
    static QMutex mutex;
    return mutex;
}

QList<Protected>& files()
{
    static QList<Protected> list;
    return list;
}

// The folder resolved, the name as given: the file itself may not exist yet.
QString resolved(const QString& path)
{
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

} // namespace

void protectFile(const QString& path)
{
    // The canonical path is empty for a file that does not exist, and then the path is used as
    // given. Otherwise links are followed first, so the side names are built on the real file's
    // name. isProtectedFile must resolve in the same way for the paths to match.
    const QString name = resolved(QFileInfo(path).canonicalFilePath().isEmpty() ? path : QFileInfo(path).canonicalFilePath());
    QMutexLocker lock(&guard());
    for (const char* suffix : kSideSuffixes) {
        Protected entry{name + QLatin1String(suffix), 0, 0};
        struct stat info {};
        if (::stat(entry.path.toLocal8Bit().constData(), &info) == 0) {
            entry.device = info.st_dev;
            entry.inode = info.st_ino;
        }
        files().append(entry);
    }
}

bool isProtectedFile(const QString& path)
{
    const QString name = resolved(QFileInfo(path).canonicalFilePath().isEmpty() ? path : QFileInfo(path).canonicalFilePath());
    struct stat info {};
    const bool exists = ::stat(path.toLocal8Bit().constData(), &info) == 0;
    QMutexLocker lock(&guard());
    for (const Protected& entry : std::as_const(files())) {
        if (entry.path == name)
            return true;
        // Finds a hard link, whose path differs. Both numbers are needed, as an inode is unique
        // only within its device.
        if (exists && entry.inode != 0 && entry.device == info.st_dev && entry.inode == info.st_ino)
            return true;
    }
    return false;
}

QString protectedFileRefusal(const QString& path)
{
    return QStringLiteral("No se puede escribir en %1: es la base de datos o uno de sus archivos").arg(path);
}

} // namespace rtl
