// The tree that cmake --install lays out, used as a packager and a new user
// would: every file in its FHS place, the desktop entry and the AppStream
// metadata valid, the icons at their sizes, and the installed programs run
// from another folder, without a display for --help and --version, in
// Spanish on a machine without a locale of its own, on the user's own demo
// database when no --server is given.
#include "tests/support/ToolOutput.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// What an installed program left behind. The two streams stay apart because the tests expect the
// session on one and the messages about the database on the other; exitCode keeps -1 when the
// program did not finish in time.
struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Installs the build once into a temporary folder that all the tests here share. Runs of the
// programs get a folder of their own for data, so one test's database does not reach another.
class InstallTreeTest : public ::testing::Test {
protected:
    // Called once by GoogleTest before the first test of the suite; a failed assertion here means
    // the tree is not there for the tests to look at.
    static void SetUpTestSuite()
    {
        tree = new QTemporaryDir;
        prefix = tree->filePath(QStringLiteral("usr"));
        QProcess install;
        // --prefix replaces the prefix chosen at configuration, so nothing is written to the
        // system. BUILD_DIR must already be built, since this step only copies.
        install.start(QStringLiteral(CMAKE_COMMAND), {"--install", BUILD_DIR, "--prefix", prefix});
        ASSERT_TRUE(install.waitForFinished(120000));
        ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    }
    // Deleting the object also removes the installed tree from the disk.
    static void TearDownTestSuite() { delete tree; }

    static QString installed(const QString& relative) { return QDir(prefix).filePath(relative); }

    // An installed program run from a folder of its own, with a plain
    // environment: no display, the C locale, the user's data in the folder.
    static ProgramRun runInstalled(const QString& program, const QStringList& arguments, const QString& folder)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // LC_ALL, LC_MESSAGES and LANGUAGE would override the LANG set below, and an inherited
        // LD_LIBRARY_PATH could hide that an installed program does not find its own libraries.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_MESSAGES",
                                 "LANGUAGE", "ZELVAR_LIBDIR", "ZELVAR_DEMO_DB", "LD_LIBRARY_PATH"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
        // Sends the user's data to "data" inside the run's folder, away from the real user's
        // files; the demo database test looks for it there.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), QDir(folder).filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("ZELVAR_PASSWORD"), QStringLiteral("zelvar-demo"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder);
        process.start(installed(QStringLiteral(BINDIR "/") + program), arguments);
        // The empty result carries exitCode -1, which fails the callers' comparison with 0.
        if (!process.waitForFinished(120000))
            return {};
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // Static because they are filled before any test object exists and must outlast each of them:
    // GoogleTest makes a new fixture object for every test.
    static QTemporaryDir* tree;
    static QString prefix;
};

QTemporaryDir* InstallTreeTest::tree = nullptr;
QString InstallTreeTest::prefix;

TEST_F(InstallTreeTest, EveryFileIsInItsPlace)
{
    const QStringList files{
        QStringLiteral(BINDIR "/zelvar-host"),
        QStringLiteral(BINDIR "/zelvar-db"),
        QStringLiteral(PRIVATE_LIBDIR "/CNmDmovs.odzl"),
        QStringLiteral(PRIVATE_LIBDIR "/libOZelvarOPR.so.1"),
        QStringLiteral(PRIVATE_LIBDIR "/libOZGnNormaOP.so.1"),
        QStringLiteral(DATADIR "/zelvar/schema.sql"),
        QStringLiteral(MANDIR "/man1/zelvar-host.1.gz"),
        QStringLiteral(MANDIR "/man1/zelvar-db.1.gz"),
        QStringLiteral(DATADIR "/applications/" APP_ID ".desktop"),
        QStringLiteral(DATADIR "/metainfo/" APP_ID ".metainfo.xml"),
    };
    // exists follows links, so a library name that is a link to a missing file is reported as
    // well.
    for (const QString& file : files)
        EXPECT_TRUE(QFileInfo::exists(installed(file))) << file.toStdString();
    EXPECT_FALSE(QFileInfo::exists(installed(QStringLiteral(BINDIR "/CNmDmovs.odzl"))))
        << "the module lives in the private library folder, not beside the programs";
}

TEST_F(InstallTreeTest, TheIconIsInTheHicolorThemeAtTheUsualSizes)
{
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString file = installed(QStringLiteral(DATADIR "/icons/hicolor/%1x%1/apps/" APP_ID ".png").arg(size));
        const QImage icon(file);
        ASSERT_FALSE(icon.isNull()) << file.toStdString();
        EXPECT_EQ(icon.size(), QSize(size, size));
        // A transparent corner shows that the icon kept its alpha channel and was not flattened
        // onto a background.
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << size;
        // The point (15, 29) of the 48-unit drawing, scaled to each size. Multiplying before
        // dividing keeps the precision: size 16 gives (5, 9) and size 256 gives (80, 154).
        // Lightness runs to 255, so above 230 is nearly white.
        EXPECT_GT(icon.pixelColor(size * 15 / 48, size * 29 / 48).lightness(), 230) << size << ": the ledger sheet";
    }
}

// Pixels of two pictures of one size whose colours differ by more than a
// rounding of the edges' antialiasing.
int differingPixels(const QImage& a, const QImage& b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            // Both pictures are read at the first one's coordinates, so they must have the same
            // size.
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // The channel that differs most decides, alpha included: a difference of 48 is still
            // tolerated, 49 counts the pixel.
            if (std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                          std::abs(qAlpha(p) - qAlpha(q))}) > 48)
                ++differing;
        }
    return differing;
}

TEST_F(InstallTreeTest, TheScalableIconIsTheSameDrawing)
{
    QSvgRenderer drawing(installed(QStringLiteral(DATADIR "/icons/hicolor/scalable/apps/" APP_ID ".svg")));
    ASSERT_TRUE(drawing.isValid());
    // The same 48-unit square that the pixel check of the PNG icons scales from.
    EXPECT_EQ(drawing.viewBoxF(), QRectF(0, 0, 48, 48));
    for (int size : {48, 256}) {
        const QImage png(installed(QStringLiteral(DATADIR "/icons/hicolor/%1x%1/apps/" APP_ID ".png").arg(size)));
        ASSERT_FALSE(png.isNull());
        QImage rendered(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, and the drawing does not cover them all, so the
        // background is cleared first.
        rendered.fill(Qt::transparent);
        QPainter painter(&rendered);
        drawing.render(&painter);
        painter.end();
        // Both are brought to plain ARGB32 so that the colours compare without premultiplied
        // alpha. Fewer than one pixel in a hundred may differ: the limit is 23 of 2304 pixels at
        // size 48 and 655 of 65536 at size 256.
        EXPECT_LT(differingPixels(png.convertToFormat(QImage::Format_ARGB32), rendered.convertToFormat(QImage::Format_ARGB32)),
                  size * size / 100)
            << size;
    }
}

TEST_F(InstallTreeTest, TheDesktopEntryAndTheAppStreamMetadataAreValid)
{
    // Each tool judges by its exit code. --no-net keeps appstreamcli from checking the addresses
    // in the metadata, so the result does not depend on a connection.
    for (const auto& [tool, arguments] :
         {std::pair{QStringLiteral("desktop-file-validate"),
                    QStringList{installed(QStringLiteral(DATADIR "/applications/" APP_ID ".desktop"))}},
          std::pair{QStringLiteral("appstreamcli"),
                    QStringList{QStringLiteral("validate"), QStringLiteral("--no-net"),
                                installed(QStringLiteral(DATADIR "/metainfo/" APP_ID ".metainfo.xml"))}}}) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(tool, arguments);
        // Also fails when the tool is not installed, since a process that never started cannot
        // finish.
        ASSERT_TRUE(process.waitForFinished(60000)) << tool.toStdString();
        EXPECT_EQ(process.exitCode(), 0) << tool.toStdString() << ": " << process.readAll().toStdString();
    }
}

TEST_F(InstallTreeTest, TheDesktopEntryIsInEnglishWithItsSpanishTranslation)
{
    QFile entry(installed(QStringLiteral(DATADIR "/applications/" APP_ID ".desktop")));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split('\n');
    for (const char* key : {"Name", "GenericName", "Comment", "Keywords"}) {
        // The anchor and the "=" right after the key keep "Name" from matching "GenericName=" or
        // "Name[es]=". value(0) is empty when no line fits, which the assertions below catch.
        const QString plain = lines.filter(QRegularExpression(QStringLiteral("^%1=").arg(key))).value(0);
        const QString spanish = lines.filter(QRegularExpression(QStringLiteral("^%1\\[es\\]=").arg(key))).value(0);
        ASSERT_FALSE(plain.isEmpty()) << key;
        ASSERT_FALSE(spanish.isEmpty()) << key;
        // Compares what follows the first "=", since the keys always differ; equal texts would
        // mean that the entry was left untranslated.
        EXPECT_NE(plain.section('=', 1), spanish.section('=', 1)) << key;
    }
    EXPECT_TRUE(lines.contains(QStringLiteral("Name[es]=Movimiento Detallado Contable")));
}

TEST_F(InstallTreeTest, HelpAndVersionWorkWithoutADisplayInSpanish)
{
    QTemporaryDir folder;
    const ProgramRun help = runInstalled(QStringLiteral("zelvar-host"), {QStringLiteral("--help")}, folder.path());
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.startsWith(QLatin1String("Uso: "))) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QLatin1String("Muestra esta ayuda."))) << help.out.toStdString();
    // This text has an accented letter, so it is a UTF-16 literal: QLatin1String would take the
    // two UTF-8 bytes of the ó for two characters.
    EXPECT_TRUE(help.out.contains(QStringLiteral("Muestra la información de"))) << help.out.toStdString();
    // Guards against a half-translated help, with an English option description among the Spanish
    // ones.
    EXPECT_FALSE(help.out.contains(QLatin1String("Displays"))) << help.out.toStdString();

    for (const QString& program : {QStringLiteral("zelvar-host"), QStringLiteral("zelvar-db")}) {
        const ProgramRun version = runInstalled(program, {QStringLiteral("--version")}, folder.path());
        EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
        // Exactly the program's name, a space and the version; only surrounding white space is
        // forgiven.
        EXPECT_EQ(version.out.trimmed(), program + QStringLiteral(" " PROJECT_VERSION));
    }
    const ProgramRun dbHelp = runInstalled(QStringLiteral("zelvar-db"), {QStringLiteral("--help")}, folder.path());
    EXPECT_EQ(dbHelp.exitCode, 0);
    EXPECT_TRUE(dbHelp.out.contains(QLatin1String("Muestra esta ayuda."))) << dbHelp.out.toStdString();
}

TEST_F(InstallTreeTest, WithoutServerTheHostMakesAndUsesTheUsersDemoDatabaseFromAnyFolder)
{
    QTemporaryDir folder;
    // Follows from the XDG_DATA_HOME that runInstalled sets to "data" in this folder.
    const QString database = QDir(folder.path()).filePath(QStringLiteral("data/zelvar/demo.sqlite"));
    const ProgramRun first = runInstalled(QStringLiteral("zelvar-host"), {QStringLiteral("--print-session")}, folder.path());
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(database));
    EXPECT_TRUE(first.err.contains(database)) << "the host says which database it uses: " << first.err.toStdString();
    // This message must appear on the run that creates the database, and the second run below must
    // not repeat it.
    EXPECT_TRUE(first.err.contains(QLatin1String("zelvar-db la crea"))) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains(QLatin1String("\"gStCodiUsua\": \"demo\""))) << first.out.toStdString();

    // Runs in the same folder, so the host finds the database that the first run left.
    const ProgramRun second = runInstalled(QStringLiteral("zelvar-host"), {QStringLiteral("--print-session")}, folder.path());
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_FALSE(second.err.contains(QLatin1String("zelvar-db la crea"))) << "made once: " << second.err.toStdString();
    // The folder was also the working directory of both runs, so a file written to a relative path
    // would be listed beside "data".
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"data"})
        << "nothing in the working folder";
}

} // namespace
