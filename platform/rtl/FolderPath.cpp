// Walking a path part by part from the root (the rule is in the header). Each
// part is looked at without following it; a link's text is read and walked in
// its place, so no link is resolved by the kernel on the way.
#include "platform/rtl/FolderPath.h"

#include "platform/rtl/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {
namespace {

constexpr int kMostLinks = 40;   // as the kernel's own limit on one lookup

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void unreachable(const QString& shown, int error)
{
    throw Exception(QStringLiteral("No se pudo abrir la carpeta %1: %2").arg(shown, reason(error)));
}

FileDescriptor openRoot()
{
    FileDescriptor root(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!root.isOpen())
        unreachable(QStringLiteral("/"), errno);
    return root;
}

void pushFront(std::deque<QByteArray>& pending, const QByteArray& path)
{
    const QList<QByteArray> parts = path.split('/');
    for (auto part = parts.crbegin(); part != parts.crend(); ++part)
        if (!part->isEmpty() && *part != ".")
            pending.push_front(*part);
}

// The kernel's rule for following a link, kept here whatever the sysctl says.
bool mayFollow(int folderFd, const struct stat& link)
{
    struct stat folder {};
    if (::fstat(folderFd, &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

QByteArray linkText(int folderFd, const QByteArray& name, const QString& shown)
{
    QByteArray text(PATH_MAX, '\0');
    const ssize_t length = ::readlinkat(folderFd, name.constData(), text.data(), size_t(text.size()));
    if (length < 0 || length >= text.size())
        unreachable(shown, length < 0 ? errno : ENAMETOOLONG);
    text.truncate(int(length));
    return text;
}

} // namespace

FileDescriptor openFolderPath(const QString& path, const MakeFolder& makeFolder, const CheckFolder& checkFolder)
{
    std::deque<QByteArray> pending;
    // Not cleaned as text: ".." after a link goes up from where the link leads.
    pushFront(pending, QFile::encodeName(QDir::isAbsolutePath(path) ? path : QDir::currentPath() + u'/' + path));
    FileDescriptor current;
    QString reached;
    const auto enter = [&](FileDescriptor folder, const QString& shown) {
        if (checkFolder)
            checkFolder(folder.get(), shown);
        current = std::move(folder);
        reached = shown;
    };
    enter(openRoot(), QStringLiteral("/"));
    int links = 0;
    QByteArray made;   // the part just made, looked at once more
    while (!pending.empty()) {
        const QByteArray name = pending.front();
        pending.pop_front();
        const QString shown = QDir(reached).filePath(QFile::decodeName(name));
        struct stat entry {};
        if (name != ".." && ::fstatat(current.get(), name.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT || !makeFolder || made == name)
                unreachable(shown, errno);
            makeFolder(current.get(), name, shown);
            made = name;
            pending.push_front(name);
            continue;
        }
        made.clear();
        if (name != ".." && S_ISLNK(entry.st_mode)) {
            if (!mayFollow(current.get(), entry))
                throw Exception(QStringLiteral("%1 es un enlace simbólico de otro usuario en una carpeta compartida; no se sigue")
                                    .arg(shown));
            if (++links > kMostLinks)
                unreachable(shown, ELOOP);
            const QByteArray target = linkText(current.get(), name, shown);
            if (target.startsWith('/'))
                enter(openRoot(), QStringLiteral("/"));
            pushFront(pending, target);
            continue;
        }
        FileDescriptor next(::openat(current.get(), name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.isOpen())
            unreachable(shown, errno);
        enter(std::move(next), name == ".." ? QFileInfo(reached).path() : shown);
    }
    FileDescriptor folder(::openat(current.get(), ".", O_DIRECTORY | O_RDONLY | O_CLOEXEC));
    if (!folder.isOpen())
        unreachable(reached, errno);
    return folder;
}

} // namespace rtl
