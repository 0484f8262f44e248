// The package on a minimal Debian 12 root, as a new machine's administrator
// and a new user meet it: apt installs it with what it depends on; the user
// gets --help and --version without a display, starts the task as its
// desktop entry says under Xvfb with a window manager, signs in and reaches
// the movement screen (InstalledSession.sh), and the README's command that
// starts it from its menu entry shows the login; apt then purges it and the
// root holds the same files as before it came (its dependencies, installed
// first, stay).
//
// The root is made once by debootstrap (minbase) from this machine's
// configured Debian source and kept in ROOT_CACHE as a tar archive, with the
// packages apt downloads; each run unpacks a fresh copy, so nothing one run
// leaves reaches the next. Every command runs in a mount and PID namespace of
// its own (unshare) where /proc and the download cache are mounted: when it
// ends, so do its mounts and its processes. Skipped, with the reason, where
// a root cannot be made: not root, a tool missing, no namespaces, no Debian
// source reachable.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

constexpr int kMinute = 60 * 1000;
const QString kSuite = QStringLiteral("bookworm");

struct CommandRun {
    int exitCode = -1;
    QString out;
};

CommandRun run(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {-1, program + QStringLiteral(" did not finish in time: ") + QString::fromUtf8(process.readAll())};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, QString::fromUtf8(process.readAll())};
}

// This machine's Debian repositories of the suite (the main one and its
// updates and security ones), as apt is configured: "URI suite" pairs.
QList<std::pair<QString, QString>> configuredDebianSources()
{
    const CommandRun targets = run(QStringLiteral("apt-get"),
                            {"indextargets", "--format", "$(REPO_URI) $(RELEASE)", "Identifier: Packages"}, kMinute);
    QList<std::pair<QString, QString>> sources;
    for (const QString& line : targets.out.split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(' ');
        if (fields.size() == 2 && (fields[1] == kSuite || fields[1].startsWith(kSuite + '-'))
            && !sources.contains({fields[0], fields[1]}))
            sources.append({fields[0], fields[1]});
    }
    return sources;
}

QString mirrorOf(const QList<std::pair<QString, QString>>& sources)
{
    for (const auto& [uri, suite] : sources)
        if (suite == kSuite)
            return uri;
    return {};
}

QString debianSourcesFile(const QList<std::pair<QString, QString>>& sources)
{
    QString text;
    for (const auto& [uri, suite] : sources)
        text += QStringLiteral("Types: deb\nURIs: %1\nSuites: %2\nComponents: main\n"
                               "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\n")
                    .arg(uri, suite);
    return text;
}

bool writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size();
}

// A fresh copy of the cached root, and commands run inside it.
class MinimalRoot {
public:
    // Why no root can be had here, or empty.
    QString prepare()
    {
        for (const char* tool : {"debootstrap", "unshare", "chroot", "tar"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return QStringLiteral("%1 is not installed").arg(tool);
        const auto sources = configuredDebianSources();
        const QString mirror = mirrorOf(sources);
        if (mirror.isEmpty())
            return QStringLiteral("apt has no Debian %1 source configured").arg(kSuite);
        removeCopiesOfStoppedRuns();
        if (!QDir().mkpath(archives_))
            return QStringLiteral("cannot make ") + archives_;
        QDir().mkpath(archives_ + QStringLiteral("/partial"));
        if (!QFileInfo::exists(archive_)) {
            const QString reason = bootstrap(mirror);
            if (!reason.isEmpty())
                return reason;
        }
        if (!copy_.isValid())
            return QStringLiteral("no temporary folder in ") + QStringLiteral(ROOT_CACHE);
        const CommandRun unpack = run(QStringLiteral("tar"), {"-xpf", archive_, "-C", root()}, 5 * kMinute);
        if (unpack.exitCode != 0) {
            ADD_FAILURE() << "the cached root does not unpack: " << unpack.out.toStdString();
            return QStringLiteral("the cached root does not unpack");
        }
        // The copy's folder is made private; a root's "/" is open to its users.
        QFile::setPermissions(root(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                          | QFileDevice::ExeOther);
        QFile::remove(path(QStringLiteral("etc/resolv.conf")));
        QFile::copy(QStringLiteral("/etc/resolv.conf"), path(QStringLiteral("etc/resolv.conf")));
        QFile::remove(path(QStringLiteral("etc/apt/sources.list")));
        EXPECT_TRUE(writeFile(path(QStringLiteral("etc/apt/sources.list.d/debian.sources")), debianSourcesFile(sources).toUtf8()));
        // Namespaces may be refused (a container that forbids them), and the
        // source may be out of reach now though the root was made before.
        const CommandRun probe = inside(QStringLiteral("true"), kMinute);
        if (probe.exitCode != 0)
            return QStringLiteral("no mount namespace for the root: ") + probe.out.right(300);
        const CommandRun update = inside(QStringLiteral("apt-get update -q"), 10 * kMinute);
        static const QRegularExpression unreachable(
            QStringLiteral("Temporary failure resolving|Could not connect|Could not resolve|Network is unreachable"));
        if (unreachable.match(update.out).hasMatch())
            return QStringLiteral("the Debian source is out of reach: ") + update.out.right(300);
        if (update.exitCode != 0) {
            ADD_FAILURE() << "apt-get update in the root: " << update.out.toStdString();
            return QStringLiteral("apt-get update failed in the root");
        }
        return {};
    }

    ~MinimalRoot()
    {
        // The namespaces' mounts end with their commands; a mount still here
        // would be removed through, so the copy is then left in place.
        if (mountTable().contains(root().toUtf8())) {
            ADD_FAILURE() << "a mount outlived its namespace under " << root().toStdString();
            copy_.setAutoRemove(false);
        }
    }

    QString root() const { return copy_.path(); }
    QString path(const QString& relative) const { return QDir(root()).filePath(relative); }

    // A shell command inside the root, as its root user.
    CommandRun inside(const QString& command, int timeoutMs) const
    {
        return run(QStringLiteral("unshare"),
                   {"--mount", "--propagation", "private", "--pid", "--fork", "--kill-child", "--", "sh", "-c",
                    "mount -t proc proc \"$1/proc\" && mount --bind \"$2\" \"$1/var/cache/apt/archives\" "
                    "&& exec chroot \"$1\" /bin/sh -c \"$3\"",
                    "sh", root(), archives_, QStringLiteral("export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8; ") + command},
                   timeoutMs);
    }

private:
    static QByteArray mountTable()
    {
        QFile mounts(QStringLiteral("/proc/self/mountinfo"));
        return mounts.open(QIODevice::ReadOnly) ? mounts.readAll() : QByteArray();
    }

    // A run stopped from outside (a time limit) leaves its copy behind; its
    // namespace, and so every mount in it, ended with it.
    void removeCopiesOfStoppedRuns() const
    {
        const QByteArray mounts = mountTable();
        const QDir cache(QStringLiteral(ROOT_CACHE));
        for (const QString& name : cache.entryList({"root-*", "bootstrap-*"}, QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString folder = cache.filePath(name);
            if (folder != root() && !mounts.contains(folder.toUtf8()))
                QDir(folder).removeRecursively();
        }
    }

    QString bootstrap(const QString& mirror)
    {
        QTemporaryDir fresh(QStringLiteral(ROOT_CACHE "/bootstrap-XXXXXX"));
        const CommandRun made = run(QStringLiteral("debootstrap"), {"--variant=minbase", kSuite, fresh.path(), mirror}, 15 * kMinute);
        if (made.exitCode != 0)
            return QStringLiteral("debootstrap from %1 failed (no network?): %2").arg(mirror, made.out.right(400));
        const QString partial = archive_ + QStringLiteral(".part");
        const CommandRun packed = run(QStringLiteral("tar"), {"-cpf", partial, "-C", fresh.path(), "."}, 5 * kMinute);
        if (packed.exitCode != 0 || !QFile::rename(partial, archive_)) {
            QFile::remove(partial);
            ADD_FAILURE() << "the new root cannot be kept: " << packed.out.toStdString();
            return QStringLiteral("the new root cannot be kept");
        }
        return {};
    }

    QString archive_ = QStringLiteral(ROOT_CACHE "/") + kSuite + QStringLiteral("-minbase.tar");
    QString archives_ = QStringLiteral(ROOT_CACHE "/archives");
    QTemporaryDir copy_{QStringLiteral(ROOT_CACHE "/root-XXXXXX")};
};

// The root's files outside what apt, logs, homes and running processes
// change, and dpkg's record of the installed packages' files.
const QString kSnapshot = QStringLiteral(
    "find / -xdev \\( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp -o -path /var/tmp"
    " -o -path /home -o -path /root -o -path /var/cache -o -path /var/log -o -path /var/lib/apt -o -path /var/lib/dpkg \\)"
    " -prune -o -print; find /var/lib/dpkg/info");

QSet<QString> lines(const QString& text)
{
    const QStringList all = text.split('\n', Qt::SkipEmptyParts);
    return QSet<QString>(all.begin(), all.end());
}

std::string listed(const QSet<QString>& paths)
{
    QStringList sorted(paths.begin(), paths.end());
    sorted.sort();
    return sorted.join('\n').toStdString();
}

// The README's command that starts the task from its menu entry: the code
// block that holds "gio launch", for the shell as it stands there.
QString readmeMenuCommand()
{
    QFile readme(QStringLiteral(README_FILE));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression block(QStringLiteral("```\n([^`]*gio launch[^`]*)```"));
    return block.match(QString::fromUtf8(readme.readAll())).captured(1);
}

QString packageFile()
{
    const QStringList found
        = QDir(QStringLiteral(PACKAGE_DIR)).entryList({QStringLiteral(PACKAGE_NAME "_*.deb")}, QDir::Files);
    return found.size() == 1 ? QDir(QStringLiteral(PACKAGE_DIR)).filePath(found.first()) : QString();
}

TEST(MinimalDebianRootTest, InstallsStartsForANewUserAndPurgesWithoutATrace)
{
    const QString deb = packageFile();
    ASSERT_FALSE(deb.isEmpty()) << "one package in " PACKAGE_DIR;
    if (::geteuid() != 0)
        GTEST_SKIP() << "debootstrap and chroot need root";
    // The root's archive and apt's downloads are run as root: only root may touch them.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(ROOT_CACHE)));
    ASSERT_TRUE(QFile::setPermissions(QStringLiteral(ROOT_CACHE),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    MinimalRoot root;
    const QString reason = root.prepare();
    if (!reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    ASSERT_TRUE(QFile::copy(deb, root.path(QStringLiteral("tmp/" PACKAGE_NAME ".deb"))));
    ASSERT_TRUE(QFile::copy(QStringLiteral(SOURCE_DIR "/InstalledSession.sh"), root.path(QStringLiteral("tmp/session.sh"))));
    const QString menuCommand = readmeMenuCommand();
    ASSERT_FALSE(menuCommand.isEmpty()) << "no command with gio launch in " README_FILE;
    ASSERT_TRUE(writeFile(root.path(QStringLiteral("tmp/menu-start.sh")), menuCommand.toUtf8()));

    // What the test itself needs: a display, a window manager, a hand on the keys; and the new user.
    const CommandRun tools = root.inside(QStringLiteral("apt-get install -y -q --no-install-recommends"
                                                 " xvfb xauth openbox xdotool libglib2.0-bin && useradd -m -s /bin/sh clerk"),
                                  20 * kMinute);
    ASSERT_EQ(tools.exitCode, 0) << tools.out.toStdString();
    // What the package depends on and recommends, first: the trace its own
    // removal must leave is none, whatever apt keeps of those.
    const CommandRun dependencies = root.inside(
        QStringLiteral("apt-get satisfy -y -q \"$(dpkg-deb -f /tmp/" PACKAGE_NAME ".deb Depends), "
                       "$(dpkg-deb -f /tmp/" PACKAGE_NAME ".deb Recommends)\""),
        20 * kMinute);
    ASSERT_EQ(dependencies.exitCode, 0) << dependencies.out.toStdString();
    EXPECT_TRUE(dependencies.out.contains(QLatin1String("qt6-wayland"))) << dependencies.out.toStdString();
    const CommandRun before = root.inside(kSnapshot, 2 * kMinute);
    ASSERT_EQ(before.exitCode, 0) << before.out.toStdString();

    const CommandRun install = root.inside(QStringLiteral("apt-get install -y -q /tmp/" PACKAGE_NAME ".deb"), 20 * kMinute);
    ASSERT_EQ(install.exitCode, 0) << install.out.toStdString();

    for (const char* program : {"zelvar-host", "zelvar-db"}) {
        const CommandRun version = root.inside(QStringLiteral("su - clerk -c '%1 --version 2>/dev/null'").arg(program), kMinute);
        EXPECT_EQ(version.exitCode, 0) << version.out.toStdString();
        EXPECT_EQ(version.out.trimmed().toStdString(), QStringLiteral("%1 " PROJECT_VERSION).arg(program).toStdString());
        const CommandRun help = root.inside(QStringLiteral("su - clerk -c '%1 --help 2>/dev/null'").arg(program), kMinute);
        EXPECT_EQ(help.exitCode, 0) << help.out.toStdString();
        EXPECT_TRUE(help.out.startsWith(QLatin1String("Uso: "))) << help.out.toStdString();
    }

    const CommandRun session = root.inside(QStringLiteral("su - clerk -c 'sh /tmp/session.sh'"), 5 * kMinute);
    EXPECT_EQ(session.exitCode, 0) << session.out.toStdString();
    for (const char* step : {"step: login dialog", "step: screen Zelvar - ", "step: closed with 0", "step: demo database"})
        EXPECT_TRUE(session.out.contains(QLatin1String(step))) << step << " in: " << session.out.toStdString();

    // The README's command from the menu entry keeps its session until the
    // login dialog is there to be seen (xvfb-run -a takes :99 first).
    const CommandRun fromMenu = root.inside(
        QStringLiteral("su - clerk -c 'timeout 120 sh /tmp/menu-start.sh >menu-start.log 2>&1 &"
                       " for _ in $(seq 60); do sleep 1; auth=$(ls /tmp/xvfb-run.*/Xauthority 2>/dev/null | head -n 1);"
                       " [ -n \"$auth\" ] && DISPLAY=:99 XAUTHORITY=$auth xdotool search --onlyvisible --name \"^Ingreso a Zelvar$\""
                       " >/dev/null 2>&1 && exit 0; done; cat menu-start.log; exit 1'"),
        3 * kMinute);
    EXPECT_EQ(fromMenu.exitCode, 0) << "the README's menu command showed no login: " << fromMenu.out.toStdString();

    const CommandRun purge = root.inside(QStringLiteral("apt-get purge -y -q " PACKAGE_NAME), 10 * kMinute);
    ASSERT_EQ(purge.exitCode, 0) << purge.out.toStdString();
    const CommandRun after = root.inside(kSnapshot, 2 * kMinute);
    ASSERT_EQ(after.exitCode, 0) << after.out.toStdString();
    const QSet<QString> was = lines(before.out), is = lines(after.out);
    EXPECT_EQ(listed(is - was), "") << "left behind";
    EXPECT_EQ(listed(was - is), "") << "removed what was there before";
}

} // namespace
