// Folders reached by a path: every link on the way is followed as the kernel
// follows it with fs.protected_symlinks on (checked against a small model of
// that rule over the folder's mode, the folder's owner and the link's owner),
// whatever this machine's sysctl says; relative and absolute links, "..",
// chains of links and a loop reach what the kernel reaches or fail; a missing
// part is made only where asked.

#include "platform/rtl/Exception.h"
#include "platform/rtl/FolderPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct stat statOf(int fd)
{
    struct stat info {};
    EXPECT_EQ(::fstat(fd, &info), 0);
    return info;
}

struct stat statOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info;
}

bool sameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// The folder `path` reaches, or an empty message and the reason it failed.
struct Reached {
    bool opened = false;
    struct stat folder {};
    QString message;
};

Reached reach(const QString& path, const rtl::MakeFolder& makeFolder = {})
{
    Reached reached;
    try {
        const rtl::FileDescriptor fd = rtl::openFolderPath(path, makeFolder);
        reached.opened = true;
        reached.folder = statOf(fd.get());
    } catch (const rtl::Exception& error) {
        reached.message = error.message();
    }
    return reached;
}

// The kernel's rule for following a link in `folder` (mode and owner) made
// by `linkOwner`, for the user `follower`.
bool kernelFollows(mode_t folderMode, uid_t folderOwner, uid_t linkOwner, uid_t follower)
{
    const bool sharedFolder = (folderMode & S_ISVTX) && (folderMode & S_IWOTH);
    return !sharedFolder || linkOwner == follower || linkOwner == folderOwner;
}

// Every mode a folder may have that matters to the rule, both owners of the
// folder and three owners of the link (this user, the folder's and a third):
// the link is followed exactly when the model says so, to the folder it
// names, and otherwise refused with the link named.
TEST(FolderPathTest, ALinkIsFollowedWhereTheKernelsRuleForSharedFoldersAllowsIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a link or a folder to another user; CI runs as root";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    constexpr uid_t kThirdUser = 54321;   // an uid nobody on this machine has
    QTemporaryDir root;
    const QString target = QDir(root.path()).filePath(QStringLiteral("destino"));
    ASSERT_TRUE(QDir().mkpath(target));
    const struct stat targetInfo = statOf(target);
    int tried = 0;
    for (const mode_t folderMode : {0755, 0777, 01755, 01777, 01770}) {
        for (const uid_t folderOwner : {uid_t(0), nobody->pw_uid}) {
            for (const uid_t linkOwner : {uid_t(0), nobody->pw_uid, kThirdUser}) {
                const QString folder = QDir(root.path()).filePath(QStringLiteral("carpeta-%1").arg(++tried));
                ASSERT_TRUE(QDir().mkpath(folder));
                const QString link = QDir(folder).filePath(QStringLiteral("enlace"));
                ASSERT_TRUE(QFile::link(target, link));
                ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), linkOwner, gid_t(-1)), 0);
                ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), folderOwner, gid_t(-1)), 0);
                ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), folderMode), 0);
                const bool expected = kernelFollows(folderMode, folderOwner, linkOwner, ::geteuid());
                const Reached reached = reach(link);
                const std::string where = QStringLiteral("folder %1 of %2, link of %3")
                                              .arg(QString::number(folderMode, 8))
                                              .arg(folderOwner)
                                              .arg(linkOwner)
                                              .toStdString();
                EXPECT_EQ(reached.opened, expected) << where << ": " << reached.message.toStdString();
                if (expected) {
                    EXPECT_TRUE(sameFile(reached.folder, targetInfo)) << where;
                } else {
                    EXPECT_TRUE(reached.message.contains(link + QStringLiteral(" es un enlace simbólico de otro usuario")))
                        << where << ": " << reached.message.toStdString();
                }
            }
        }
    }
}

// Links of the user's own, as the kernel reads them: a relative one with
// "..", an absolute one, a chain of both, a link to a file (not a folder), a
// dangling one and a loop. The walk ends where the kernel's lookup ends.
TEST(FolderPathTest, ChainsOfLinksAndDotDotReachWhatTheKernelReaches)
{
    QTemporaryDir root;
    const auto at = [&](const char* name) { return QDir(root.path()).filePath(QLatin1String(name)); };
    ASSERT_TRUE(QDir().mkpath(at("a/b/c")));
    ASSERT_TRUE(QDir().mkpath(at("x")));
    QFile file(at("x/archivo"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QFile::link(QStringLiteral("../a/b"), at("x/relativo")));
    ASSERT_TRUE(QFile::link(at("a/b/c"), at("x/absoluto")));
    ASSERT_TRUE(QFile::link(QStringLiteral("relativo/c/../../b/c/../.."), at("x/cadena")));
    ASSERT_TRUE(QFile::link(QStringLiteral("archivo"), at("x/a-archivo")));
    ASSERT_TRUE(QFile::link(QStringLiteral("no-existe"), at("x/colgante")));
    ASSERT_TRUE(QFile::link(QStringLiteral("bucle-2"), at("x/bucle-1")));
    ASSERT_TRUE(QFile::link(QStringLiteral("bucle-1"), at("x/bucle-2")));
    const char* const paths[] = {"x/relativo",  "x/absoluto", "x/cadena",   "x/cadena/b/c", "x/relativo/../b",
                                 "x/a-archivo", "x/colgante", "x/bucle-1",  "x/archivo",    "a/b/c/../../..",
                                 "x/absoluto/sin-tal"};
    for (const char* path : paths) {
        struct stat kernel {};
        const bool kernelOpens = ::stat(QFile::encodeName(at(path)).constData(), &kernel) == 0 && S_ISDIR(kernel.st_mode);
        const Reached reached = reach(at(path));
        EXPECT_EQ(reached.opened, kernelOpens) << path << ": " << reached.message.toStdString();
        if (kernelOpens && reached.opened) {
            EXPECT_TRUE(sameFile(reached.folder, kernel)) << path;
        }
        if (!reached.opened) {
            EXPECT_TRUE(reached.message.startsWith(QStringLiteral("No se pudo abrir la carpeta"))) << path;
        }
    }
}

// A missing part is made through the given maker, once, and then walked
// into; without a maker nothing is made and the missing part is named.
TEST(FolderPathTest, AMissingFolderIsMadeOnlyWhereAsked)
{
    QTemporaryDir root;
    const QString wanted = QDir(root.path()).filePath(QStringLiteral("nueva/hija"));
    const Reached refused = reach(wanted);
    EXPECT_FALSE(refused.opened);
    EXPECT_TRUE(refused.message.contains(QDir(root.path()).filePath(QStringLiteral("nueva")))) << refused.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(root.path()).filePath(QStringLiteral("nueva"))));
    QStringList made;
    const Reached reached = reach(wanted, [&](int parent, const QByteArray& name, const QString& shown) {
        made << shown;
        ASSERT_EQ(::mkdirat(parent, name.constData(), 0700), 0);
    });
    ASSERT_TRUE(reached.opened) << reached.message.toStdString();
    EXPECT_TRUE(sameFile(reached.folder, statOf(wanted)));
    EXPECT_EQ(made, (QStringList{QDir(root.path()).filePath(QStringLiteral("nueva")), wanted}));
    // A maker that makes nothing leaves the part missing, and the walk fails.
    const Reached unmade = reach(QDir(root.path()).filePath(QStringLiteral("otra")), [](int, const QByteArray&, const QString&) {});
    EXPECT_FALSE(unmade.opened);
}

} // namespace
