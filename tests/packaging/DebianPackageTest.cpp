// The Debian package cpack makes of this build: the programs, the private
// libraries and the desktop files in their places, and dependencies on the
// Debian packages the programs need at run time (those of the binaries, as
// dpkg-shlibdeps finds them, and those loaded by name).
#include "tests/support/ToolOutput.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testing_support::toolOutput;

TEST(DebianPackageTest, HoldsTheTreeAndDependsOnWhatTheProgramsNeed)
{
    QTemporaryDir folder;
    QProcess cpack;
    cpack.setProcessChannelMode(QProcess::MergedChannels);
    cpack.start(QStringLiteral(CPACK_COMMAND),
                {"-G", "DEB", "-B", folder.path(), "--config", QStringLiteral(BUILD_DIR "/CPackConfig.cmake")});
    ASSERT_TRUE(cpack.waitForFinished(300000));
    ASSERT_EQ(cpack.exitCode(), 0) << cpack.readAll().toStdString();
    const QStringList packages = QDir(folder.path()).entryList({QStringLiteral("*.deb")});
    ASSERT_EQ(packages.size(), 1);
    const QString deb = QDir(folder.path()).filePath(packages.first());

    const QString depends = QString::fromUtf8(toolOutput(QStringLiteral("dpkg-deb"), {"-f", deb, "Depends"}));
    for (const char* package : {"libqt6widgets6", "libqt6printsupport6", "libpq5", "libsqlite3-0", "libsodium23",
                                "libxlsxwriter4", "qt6-qpa-plugins", "qt6-translations-l10n", "fonts-liberation"})
        EXPECT_TRUE(depends.contains(QLatin1String(package))) << package << " missing from: " << depends.toStdString();

    const QString contents = QString::fromUtf8(toolOutput(QStringLiteral("dpkg-deb"), {"-c", deb}));
    for (const char* file : {"./usr/bin/zelvar-host", "./usr/bin/zelvar-db", "./usr/" PRIVATE_LIBDIR "/CNmDmovs.odzl",
                             "./usr/" PRIVATE_LIBDIR "/libOZelvarOPR.so.1", "./usr/" PRIVATE_LIBDIR "/libOZGnNormaOP.so.1",
                             "./usr/" DATADIR "/applications/" APP_ID ".desktop",
                             "./usr/" DATADIR "/icons/hicolor/48x48/apps/" APP_ID ".png",
                             "./usr/" DATADIR "/metainfo/" APP_ID ".metainfo.xml",
                             "./usr/" MANDIR "/man1/zelvar-host.1"})
        EXPECT_TRUE(contents.contains(QLatin1String(file))) << file;
}

} // namespace
