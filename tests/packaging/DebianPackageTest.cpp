// The Debian packages scripts/package.sh makes (the fixture DebianPackage
// builds them in the test build's package/ folder): the programs, the private
// libraries, the documentation and the desktop files in their places; the
// dependencies the programs need at run time and the optional ones; lintian's
// verdict; Debian's hardening in every ELF file; an Installed-Size that is
// what the files take; the debug symbols of every binary in the -dbgsym
// package; one release everywhere it is written; the screenshots the
// AppStream metadata names, taken by the program.
#include "tests/support/ToolOutput.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testing_support::toolOutput;

// The result of one tool run. exitCode stays -1 unless the tool ended by itself, so a run that
// never started, crashed or ran out of time cannot pass for the 0 the lintian test expects.
struct ToolRun {
    int exitCode = -1;
    QString out;
};

// Unlike toolOutput, hands back the exit code together with the text, for tools whose failure is
// itself the thing being reported.
ToolRun runTool(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    // Errors and normal output go into one text, so whatever the tool complains about reaches the
    // failure message too.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // waitForFinished is also false when the program could not be started; the exit status is
    // checked as well because a crashed process has finished but has no meaningful exit code.
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit)
        return {-1, program + QStringLiteral(" did not finish: ") + QString::fromUtf8(process.readAll())};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

// Looks up the one file in PACKAGE_DIR that fits the wildcard. No match or several are reported
// here without stopping the test, since a fatal assertion cannot return a value; a caller gets an
// empty string when there is none, and most check for that before going on.
QString packageFile(const QString& pattern)
{
    const QStringList found = QDir(QStringLiteral(PACKAGE_DIR)).entryList({pattern}, QDir::Files);
    EXPECT_EQ(found.size(), 1) << pattern.toStdString() << " in " PACKAGE_DIR;
    return found.isEmpty() ? QString() : QDir(QStringLiteral(PACKAGE_DIR)).filePath(found.first());
}

// The underscore right after the name keeps the two patterns apart: the -dbgsym package has a
// hyphen there, so it never matches this one.
QString mainPackage() { return packageFile(QStringLiteral(PACKAGE_NAME "_*.deb")); }
QString debugPackage() { return packageFile(QStringLiteral(PACKAGE_NAME "-dbgsym_*.deb")); }

// dpkg-deb prints the bare value when asked for a single field, and trimming takes off its
// newline. A field that the control file lacks comes back empty, which is how the Homepage check
// works.
QString controlField(const QString& deb, const char* field)
{
    return QString::fromUtf8(toolOutput(QStringLiteral("dpkg-deb"), {"-f", deb, field})).trimmed();
}

// The package's files unpacked into a folder of their own.
class UnpackedPackage {
public:
    // Only the file tree is extracted, without the control files and without installing anything.
    // The folder is deleted with this object, so paths taken from it are good only while the
    // object lives.
    explicit UnpackedPackage(const QString& deb)
    {
        toolOutput(QStringLiteral("dpkg-deb"), {"-x", deb, folder_.path()});
    }
    QString path(const QString& relative) const { return QDir(folder_.path()).filePath(relative); }

    // Every ELF file, by its path inside the package.
    QStringList elfFiles() const
    {
        // Recognises binaries by their first four bytes, not by name or mode, so the .odzl module
        // is found like the programs and the libraries.
        QStringList files;
        // Hidden entries are left out by default, so they are asked for: a binary under a dotted
        // name must be counted as well.
        QDirIterator it(folder_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            // Links are skipped, or a library and the links to it would count as several files.
            // The literal is in two pieces because E is a hexadecimal digit and would otherwise be
            // read as part of the \x7f escape.
            if (!it.fileInfo().isSymLink() && file.open(QIODevice::ReadOnly) && file.read(4) == "\x7f" "ELF")
                files << QDir(folder_.path()).relativeFilePath(file.fileName());
        }
        // The iterator promises no order; sorting makes the list the same on each run.
        files.sort();
        return files;
    }

private:
    QTemporaryDir folder_;
};

QByteArray gunzip(const QString& file)
{
    // With -dc gzip writes the text to its output and leaves the compressed file as it is.
    return toolOutput(QStringLiteral("gzip"), {"-dc", file});
}

QString readText(const QString& file)
{
    QFile in(file);
    // A file that cannot be opened gives an empty text, so the callers' searches in it fail and
    // are reported there.
    return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
}

TEST(DebianPackageTest, HoldsTheTreeAndDependsOnWhatTheProgramsNeed)
{
    const QString deb = mainPackage();
    ASSERT_FALSE(deb.isEmpty());
    const QString depends = controlField(deb, "Depends");
    // Each name is looked for as a part of the whole field, so a version condition after it, or a
    // longer package name that begins with it, is accepted too.
    for (const char* package : {"libqt6widgets6", "libqt6printsupport6", "libpq5", "libsqlite3-0", "libsodium23",
                                "libxlsxwriter4", "qt6-qpa-plugins", "qt6-translations-l10n", "fonts-liberation",
                                "fonts-symbola"})
        EXPECT_TRUE(depends.contains(QLatin1String(package))) << package << " missing from: " << depends.toStdString();
    // These fields are compared whole, unlike Depends: one more optional package, or a version
    // condition, fails the test.
    EXPECT_EQ(controlField(deb, "Recommends"), QStringLiteral("qt6-wayland"));
    EXPECT_EQ(controlField(deb, "Suggests"), QStringLiteral("cups"));
    EXPECT_EQ(controlField(deb, "Homepage"), QString()) << "no site of the suite is known yet";

    // The listing names each path from "./", hence the start of every entry below. A match may be
    // the beginning of a longer path: "libOZelvarOPR.so.1" is also found in a name that goes on
    // after the 1.
    const QString contents = QString::fromUtf8(toolOutput(QStringLiteral("dpkg-deb"), {"-c", deb}));
    for (const char* file : {"./usr/bin/zelvar-host", "./usr/bin/zelvar-db", "./usr/" PRIVATE_LIBDIR "/CNmDmovs.odzl",
                             "./usr/" PRIVATE_LIBDIR "/libOZelvarOPR.so.1", "./usr/" PRIVATE_LIBDIR "/libOZGnNormaOP.so.1",
                             "./usr/" DATADIR "/applications/" APP_ID ".desktop",
                             "./usr/" DATADIR "/icons/hicolor/48x48/apps/" APP_ID ".png",
                             "./usr/" DATADIR "/icons/hicolor/scalable/apps/" APP_ID ".svg",
                             "./usr/" DATADIR "/metainfo/" APP_ID ".metainfo.xml",
                             "./usr/" MANDIR "/man1/zelvar-host.1.gz", "./usr/" MANDIR "/man1/zelvar-db.1.gz",
                             "./usr/" DATADIR "/doc/" PACKAGE_NAME "/copyright",
                             "./usr/" DATADIR "/doc/" PACKAGE_NAME "/changelog.gz"})
        EXPECT_TRUE(contents.contains(QLatin1String(file))) << file;
}

// Warnings lintian may give without failing the package, each with the reason.
// None today: a new one is either mended or added here with its reason.
const QSet<QString> kExplainedWarnings{};

TEST(DebianPackageTest, LintianFindsNoErrorAndNoUnexplainedWarning)
{
    // Both packages are examined, each with up to ten minutes.
    for (const QString& deb : {mainPackage(), debugPackage()}) {
        ASSERT_FALSE(deb.isEmpty());
        // Only errors change lintian's exit code here, so warnings have to be read from its text.
        // Lifting the display limit matters for that: a tag lintian held back would not be seen by
        // the search below.
        const ToolRun lintian = runTool(QStringLiteral("lintian"), {"--fail-on", "error", "--no-tag-display-limit", deb}, 600000);
        EXPECT_EQ(lintian.exitCode, 0) << lintian.out.toStdString();
        // Takes the tag, the first word after the package: "W: name: some-tag details" gives
        // "some-tag". The multiline option lets ^ match at each line, not just at the start of the
        // report.
        static const QRegularExpression warning(QStringLiteral("^W: [^:]+: (\\S+)"), QRegularExpression::MultilineOption);
        for (auto match = warning.globalMatch(lintian.out); match.hasNext();) {
            const QString tag = match.next().captured(1);
            EXPECT_TRUE(kExplainedWarnings.contains(tag)) << deb.toStdString() << ": " << tag.toStdString();
        }
    }
}

// hardening-check's verdict on one ELF file: each line "Name: verdict".
QMap<QString, QString> hardeningVerdicts(const QString& file, QString* report)
{
    // The exit code is not looked at: the caller judges each feature by its verdict, because some
    // answers other than "yes" are acceptable. The raw report is handed back as well, for the
    // function names that --verbose adds to it.
    const ToolRun check = runTool(QStringLiteral("hardening-check"), {"--verbose", file}, 60000);
    *report = check.out;
    QMap<QString, QString> verdicts;
    // A verdict line starts with one space: " Stack protected: yes" gives the key "Stack
    // protected" and the value "yes". The heading with the file's name has no such space and is
    // passed over.
    static const QRegularExpression line(QStringLiteral("^ ([^:\\n]+): (.*)$"), QRegularExpression::MultilineOption);
    for (auto match = line.globalMatch(check.out); match.hasNext();) {
        const auto found = match.next();
        verdicts.insert(found.captured(1), found.captured(2));
    }
    return verdicts;
}

// The functions _FORTIFY_SOURCE leaves unchecked where the compiler cannot
// know the destination's size, as in the standard library's containers:
// a file whose only libc calls are these was still built with the flag.
bool onlySizeUnknownCopiesUnprotected(const QString& report)
{
    static const QRegularExpression unprotected(QStringLiteral("unprotected: (\\S+)"));
    const QSet<QString> unknownSize{"memcpy", "memmove", "memset"};
    // Remembers that at least one unprotected call was listed. A report that lists none gives
    // false, since it explains nothing: memcpy alone gives true, memcpy with read gives false, an
    // empty list gives false.
    bool any = false;
    for (auto match = unprotected.globalMatch(report); match.hasNext();) {
        any = true;
        if (!unknownSize.contains(match.next().captured(1)))
            return false;
    }
    return any;
}

TEST(DebianPackageTest, EveryElfFileCarriesDebiansHardening)
{
    const UnpackedPackage package(mainPackage());
    const QStringList files = package.elfFiles();
    // Two programs, the module and two private libraries. The exact count makes a newly shipped
    // binary, or one that went missing, show up here.
    ASSERT_EQ(files.size(), 5) << files.join(' ').toStdString();
    int fortified = 0;
    for (const QString& file : files) {
        QString report;
        const QMap<QString, QString> verdict = hardeningVerdicts(package.path(file), &report);
        // Adds the tool's full report to any failure in this round of the loop.
        SCOPED_TRACE(report.toStdString());
        const bool program = file.startsWith(QLatin1String("usr/bin/"));
        // Position independence is worded differently for a library, where the tool answers "no,
        // regular shared library", so the expected start depends on the folder. A feature absent
        // from the report has an empty verdict and fails these checks.
        EXPECT_TRUE(verdict.value("Position Independent Executable")
                        .startsWith(program ? QLatin1String("yes") : QLatin1String("no, regular shared library")));
        EXPECT_TRUE(verdict.value("Stack protected").startsWith(QLatin1String("yes")));
        EXPECT_TRUE(verdict.value("Read-only relocations").startsWith(QLatin1String("yes")));
        EXPECT_TRUE(verdict.value("Immediate binding").startsWith(QLatin1String("yes")));
        // Fortifying cannot be demanded of each file: one may call no function that has a checked
        // form, which the tool calls "unknown", or only copies whose size the compiler could not
        // know.
        const QString fortify = verdict.value("Fortify Source functions");
        if (fortify.startsWith(QLatin1String("yes")))
            ++fortified;
        else
            EXPECT_TRUE(fortify.startsWith(QLatin1String("unknown")) || onlySizeUnknownCopiesUnprotected(report));
    }
    // Without this floor all five files could go through the lenient branch above and the test
    // would pass with no fortified file at all.
    EXPECT_GE(fortified, 3) << "the programs and the framework call checked functions";
}

// What dpkg-gencontrol counts: each file in KiB rounded up, 1 for anything else.
qint64 kibTakenByContents(const QString& deb)
{
    const QString listing = QString::fromUtf8(toolOutput(QStringLiteral("dpkg-deb"), {"-c", deb}));
    qint64 kib = 0;
    for (const QString& line : listing.split('\n', Qt::SkipEmptyParts)) {
        // Runs of spaces pad the columns, so empty parts are dropped. The columns are mode, owner,
        // size, date, time and path; a line with fewer than six is no entry.
        const QStringList columns = line.split(' ', Qt::SkipEmptyParts);
        if (columns.size() < 6)
            continue;
        // A leading '-' marks a regular file. Adding 1023 before dividing rounds up: 1024 bytes
        // take 1 KiB, 1025 take 2, and an empty file takes 0. Folders and links count 1 each.
        kib += line.startsWith('-') ? (columns.at(2).toLongLong() + 1023) / 1024 : 1;
    }
    return kib;
}

TEST(DebianPackageTest, InstalledSizeIsWhatTheFilesTake)
{
    for (const QString& deb : {mainPackage(), debugPackage()}) {
        ASSERT_FALSE(deb.isEmpty());
        // The field is in KiB, like the sum, and must equal it exactly. A missing field reads as 0
        // and fails for any package with contents.
        EXPECT_EQ(controlField(deb, "Installed-Size").toLongLong(), kibTakenByContents(deb)) << deb.toStdString();
    }
}

QString buildId(const QString& elf)
{
    // The result is empty when the file has no build ID note; the caller checks the length before
    // cutting it up.
    static const QRegularExpression id(QStringLiteral("Build ID: ([0-9a-f]+)"));
    return id.match(QString::fromUtf8(toolOutput(QStringLiteral("readelf"), {"-n", elf}))).captured(1);
}

bool hasDebugInfo(const QString& elf)
{
    // -W keeps each section on one line.
    return QString::fromUtf8(toolOutput(QStringLiteral("readelf"), {"-S", "-W", elf})).contains(QLatin1String(".debug_info"));
}

TEST(DebianPackageTest, TheDebugPackageHoldsTheSymbolsOfEveryBinary)
{
    const QString deb = mainPackage();
    const QString debug = debugPackage();
    ASSERT_FALSE(debug.isEmpty());
    // The debug package must ask for exactly this version of the main one, because symbols fit
    // only the build they were taken from.
    EXPECT_EQ(controlField(debug, "Depends"), QStringLiteral(PACKAGE_NAME " (= %1)").arg(controlField(deb, "Version")));
    const UnpackedPackage package(deb);
    const UnpackedPackage symbols(debug);
    const QStringList files = package.elfFiles();
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        const QString id = buildId(package.path(file));
        // The next lines split the ID after its second digit, so it needs at least three for both
        // parts to be non-empty.
        ASSERT_GT(id.size(), 2) << file.toStdString();
        EXPECT_FALSE(hasDebugInfo(package.path(file))) << file.toStdString() << " is shipped stripped";
        // Debuggers find separate symbols by this layout: the first two digits name the folder and
        // the rest the file, so an ID of ab12cd leads to ab/12cd.debug.
        const QString symbolFile = symbols.path(QStringLiteral("usr/lib/debug/.build-id/%1/%2.debug").arg(id.left(2), id.mid(2)));
        ASSERT_TRUE(QFileInfo::exists(symbolFile)) << file.toStdString() << ": " << symbolFile.toStdString();
        EXPECT_TRUE(hasDebugInfo(symbolFile)) << file.toStdString();
    }
    // symLinkTarget gives an absolute path even for a relative link, so it is compared with a path
    // in the same unpacked folder. The target need not exist there: it comes with the main
    // package.
    EXPECT_EQ(QFileInfo(symbols.path(QStringLiteral("usr/share/doc/" PACKAGE_NAME "-dbgsym"))).symLinkTarget(),
              symbols.path(QStringLiteral("usr/share/doc/" PACKAGE_NAME)))
        << "its documentation is the main package's";
}

TEST(DebianPackageTest, OneReleaseInTheControlFileTheChangelogTheManPagesAndTheMetadata)
{
    const QString deb = mainPackage();
    ASSERT_FALSE(deb.isEmpty());
    EXPECT_EQ(controlField(deb, "Version"), QStringLiteral(PROJECT_VERSION));
    const UnpackedPackage package(deb);

    const QString changelog = QString::fromUtf8(gunzip(package.path(QStringLiteral("usr/" DATADIR "/doc/" PACKAGE_NAME "/changelog.gz"))));
    ASSERT_TRUE(changelog.startsWith(QStringLiteral(PACKAGE_NAME " (" PROJECT_VERSION ") "))) << changelog.left(200).toStdString();
    // The line that closes a changelog entry has two spaces between the maintainer and the date,
    // and the date is what is captured. The first match belongs to the topmost entry, whose
    // version was just checked.
    static const QRegularExpression signature(QStringLiteral("\n -- [^\n]*  ([^\n]+)\n"));
    const QDateTime released = QDateTime::fromString(signature.match(changelog).captured(1), Qt::RFC2822Date);
    ASSERT_TRUE(released.isValid()) << changelog.toStdString();

    const QString metainfo = readText(package.path(QStringLiteral("usr/" DATADIR "/metainfo/" APP_ID ".metainfo.xml")));
    // Only the first release element is read, so the newest release has to stand first in the
    // metadata.
    static const QRegularExpression release(QStringLiteral("<release version=\"([^\"]+)\" date=\"([^\"]+)\">"));
    const auto latest = release.match(metainfo);
    EXPECT_EQ(latest.captured(1), QStringLiteral(PROJECT_VERSION));
    // The day is taken in the time zone written in the changelog, not converted to UTC, which
    // could move it to the day before or after.
    EXPECT_EQ(latest.captured(2), released.date().toString(Qt::ISODate));
    EXPECT_TRUE(metainfo.contains(QStringLiteral("<li>Base de datos SQLite propia o PostgreSQL compartida por muchos auxiliares.</li>")))
        << "the release's notes are the changelog's: " << metainfo.toStdString();

    for (const char* page : {"zelvar-host.1.gz", "zelvar-db.1.gz"}) {
        const QString text = QString::fromUtf8(gunzip(package.path(QStringLiteral("usr/" MANDIR "/man1/") + page)));
        // Only the first line counts, where the page's title stands. The closing quote is part of
        // the search, so a longer version that merely begins with this one does not match.
        EXPECT_TRUE(text.section('\n', 0, 0).contains(QStringLiteral("\"Zelvar " PROJECT_VERSION "\""))) << page;
    }
}

// A picture of the real window has text, lines and fields: many colours.
int distinctColours(const QImage& image)
{
    // Looking at each third pixel of each third row reads about a ninth of the picture, enough to
    // tell a drawn window from a blank one.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

TEST(DebianPackageTest, TheMetadatasScreenshotsAreTheProgramsOwn)
{
    const UnpackedPackage package(mainPackage());
    const QString metainfo = readText(package.path(QStringLiteral("usr/" DATADIR "/metainfo/" APP_ID ".metainfo.xml")));
    static const QRegularExpression help(QStringLiteral("<url type=\"help\">(https://[^<]+)</url>"));
    EXPECT_TRUE(help.match(metainfo).hasMatch()) << metainfo.toStdString();
    // The second capture is the last part of the address, the picture's file name: one that ends
    // in /shots/main.png gives "main.png".
    static const QRegularExpression image(QStringLiteral("<image>(https://[^<]+/([^/<]+\\.png))</image>"));
    int screenshots = 0;
    for (auto match = image.globalMatch(metainfo); match.hasNext();) {
        const QString name = match.next().captured(2);
        // The picture is read from the build's folder under that name, not fetched from the
        // published address, so the test needs no network.
        const QImage picture(QStringLiteral(PACKAGE_DIR "/packaging/screenshots/") + name);
        ASSERT_FALSE(picture.isNull()) << name.toStdString() << " is not made by the build";
        EXPECT_GE(picture.width(), 640) << name.toStdString();
        EXPECT_GE(picture.height(), 400) << name.toStdString();
        // A picture of a single colour counts 1 and fails, even when its size is right.
        EXPECT_GT(distinctColours(picture), 20) << name.toStdString() << " shows the window";
        ++screenshots;
    }
    // The checks in the loop say nothing if the metadata names no picture, so at least one is
    // required.
    EXPECT_GE(screenshots, 1) << metainfo.toStdString();
}

} // namespace
