// Report exports under a kill, a shorter page set, a umask, a read-only file
// and symbolic links at the name: a killed export leaves the old report and
// nothing else, a BMP page set is replaced whole, every format treats
// permissions alike, and no output the clerk names is written through a link.
#include "platform/report/BmpExporter.h"
#include "platform/report/PageModel.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportExport.h"
#include "tests/platform/appserver/BackendTargets.h"
#include "tests/reliability/CaseCount.h"
#include "tests/reliability/PlainUser.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstring>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace servertest;
using report::ObjectKind;
using report::Page;
using report::PageItem;

namespace {

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file of a folder, hidden ones too, by name.
QMap<QString, QByteArray> folderContents(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        files.insert(file.fileName(), contentsOf(file.filePath()));
    return files;
}

int pdfPages(const QString& path)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    info.waitForFinished(30000);
    if (info.exitStatus() != QProcess::NormalExit || info.exitCode() != 0)
        return -1;
    for (const QByteArray& line : info.readAllStandardOutput().split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

Page plainPage(const QString& text)
{
    Page page;
    page.number = 1;
    page.sizeMm = QSizeF(60, 40);
    PageItem item;
    item.rectMm = QRectF(5, 5, 50, 10);
    item.text = text;
    page.items.push_back(item);
    return page;
}

mode_t modeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(path.toLocal8Bit().constData(), &info) == 0 ? info.st_mode : 0;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QString exportPages(const QString& path, int count)
{
    try {
        const auto exporter = report::makeExporter(path);
        for (int i = 1; i <= count; ++i)
            exporter->addPage(plainPage(QStringLiteral("Página %1").arg(i)));
        exporter->commit();
    } catch (const report::ReportError& error) {
        return error.message();
    }
    return {};
}

// The host started on `database` with its company and the demo user, the
// password and `settings` in its environment, through the command `wrapper`
// when given; `options` say what it writes.
std::unique_ptr<QProcess> startHost(const QString& database, const QStringList& options,
                                    const QMap<QString, QString>& settings = {}, const QStringList& wrapper = {})
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZELVAR_PASSWORD"), kPassword);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (auto setting = settings.cbegin(); setting != settings.cend(); ++setting)
        environment.insert(setting.key(), setting.value());
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::MergedChannels);
    const QStringList command = wrapper + QStringList{ZELVAR_HOST_PATH, "--server", database, "--user", "demo", "--company", "3"} + options;
    process->start(command.first(), command.mid(1));
    process->closeWriteChannel();
    return process;
}

// The host killed at random moments of a PDF and a BMP export over an older
// report: the folder then holds that report, or the complete new one, and
// no other file.
TEST(ExportFilesTest, AKilledExportLeavesTheOldReportAndNothingElse)
{
    reliability::CaseCount cases;
    const QString database = Targets::shared().fresh(Kind::Sqlite, 600).clerk;
    QTemporaryDir folder;
    QRandomGenerator random(QRandomGenerator::global()->generate());
    const auto host = [&](const QString& report) { return startHost(database, {"--report", report}); };
    for (const char* name : {"movimientos.pdf", "movimientos.bmp"}) {
        const QString report = folder.filePath(QLatin1String(name));
        QElapsedTimer clock;
        clock.start();
        const auto first = host(report);
        ASSERT_TRUE(first->waitForFinished(120000) && first->exitCode() == 0) << first->readAll().toStdString();
        const qint64 fullMs = clock.elapsed();
        const QMap<QString, QByteArray> old = folderContents(folder.path());
        const int oldPages = QByteArray(name).endsWith("pdf") ? pdfPages(report) : 0;
        for (int round = 0; round < reliability::scaled(3); ++round) {
            const auto killed = host(report);
            QThread::msleep(random.bounded(int(fullMs) + 1));
            killed->kill();
            killed->waitForFinished(10000);
            const QMap<QString, QByteArray> after = folderContents(folder.path());
            // A page printed again differs in its printing time only: complete
            // means as long as before and readable.
            bool held = after.keys() == old.keys();
            for (auto file = after.cbegin(); held && file != after.cend(); ++file)
                held = file.value() == old.value(file.key())
                    || (file.key().endsWith(QLatin1String(".pdf")) && pdfPages(folder.filePath(file.key())) == oldPages)
                    || (file.key().endsWith(QLatin1String(".bmp")) && file.value().size() == old.value(file.key()).size()
                        && !QImage::fromData(file.value(), "BMP").isNull());
            EXPECT_TRUE(cases.count(held)) << name << ", round " << round << ": " << QStringList(after.keys()).join(u' ').toStdString();
        }
    }
}

// The host killed at moments spread over the second half of an XLSX export
// (the first is mostly its start): the temporary folder holds nothing after
// it, no workbook and no folder of one, and the destination folder holds the
// old workbook or a complete new one.
TEST(ExportFilesTest, AKilledXlsxExportLeavesNothingInTheTemporaryFolder)
{
    const QString database = Targets::shared().fresh(Kind::Sqlite, 20000).clerk;
    QTemporaryDir root;
    const QString temporary = root.filePath(QStringLiteral("tmp"));
    const QString runtime = root.filePath(QStringLiteral("runtime"));
    const QString folder = root.filePath(QStringLiteral("destino"));
    ASSERT_TRUE(QDir().mkpath(temporary) && QDir().mkpath(runtime) && QDir().mkpath(folder));
    ::chmod(runtime.toLocal8Bit().constData(), 0700);
    const QMap<QString, QString> settings{{"TMPDIR", temporary}, {"XDG_RUNTIME_DIR", runtime}};
    const QString workbook = QDir(folder).filePath(QStringLiteral("movimientos.xlsx"));
    QElapsedTimer clock;
    clock.start();
    const auto first = startHost(database, {"--export", workbook}, settings);
    ASSERT_TRUE(first->waitForFinished(120000) && first->exitCode() == 0) << first->readAll().toStdString();
    const qint64 fullMs = clock.elapsed();
    const QByteArray old = contentsOf(workbook);
    ASSERT_TRUE(old.startsWith("PK"));
    const auto entries = [](const QString& path) {
        return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    for (const double fraction : {0.5, 0.65, 0.8, 0.95}) {
        const auto killed = startHost(database, {"--export", workbook}, settings);
        QThread::msleep(qint64(fullMs * fraction));
        killed->kill();
        killed->waitForFinished(10000);
        EXPECT_TRUE(entries(temporary).isEmpty())
            << "killed at " << fraction << " of the export: " << entries(temporary).join(u' ').toStdString();
        EXPECT_EQ(entries(folder), QStringList{"movimientos.xlsx"}) << "killed at " << fraction << ": "
                                                                  << entries(folder).join(u' ').toStdString();
        // The old workbook, or a whole new one: a zip that ends in its directory.
        const QByteArray now = contentsOf(workbook);
        EXPECT_TRUE(now == old || (now.startsWith("PK") && now.right(22).startsWith("PK\x05\x06")))
            << "killed at " << fraction << ": " << now.size() << " bytes";
    }
}

// A set of three pages replaced by one: the old second and third pages go.
// An export stopped before its end leaves the old set as it was.
TEST(ExportFilesTest, ABmpPageSetIsReplacedWhole)
{
    reliability::CaseCount cases;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("paginas.bmp"));
    ASSERT_EQ(exportPages(path, 3), QString());
    const QMap<QString, QByteArray> three = folderContents(folder.path());
    EXPECT_TRUE(cases.count(three.size() == 3));
    {
        report::BmpExporter unfinished(path);
        unfinished.addPage(plainPage(QStringLiteral("otra")));
        unfinished.addPage(plainPage(QStringLiteral("otra más")));
    }
    EXPECT_TRUE(cases.count(folderContents(folder.path()) == three)) << "an unfinished set touched the old one";
    ASSERT_EQ(exportPages(path, 1), QString());
    EXPECT_TRUE(cases.count(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden) == QStringList{"paginas.bmp"}))
        << QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
}

// A later page's name that may no longer be replaced when the set is put in
// place (a folder made there meanwhile): the export is refused and every
// page of the old set stays as it was, the first ones too.
TEST(ExportFilesTest, APageRefusedAtTheEndLeavesTheOldSetWhole)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("paginas.bmp"));
    ASSERT_EQ(exportPages(path, 3), QString());
    const QString third = report::BmpExporter::pagePath(path, 3);
    QMap<QString, QByteArray> old = folderContents(folder.path());
    old.remove(QFileInfo(third).fileName());
    QString refused;
    try {
        report::BmpExporter exporter(path);
        for (int page = 1; page <= 3; ++page)
            exporter.addPage(plainPage(QStringLiteral("Nueva %1").arg(page)));
        ASSERT_TRUE(QFile::remove(third) && QDir().mkdir(third));
        exporter.commit();
    } catch (const report::ReportError& error) {
        refused = error.message();
    }
    EXPECT_TRUE(refused.contains(QStringLiteral("es una carpeta"))) << refused.toStdString();
    EXPECT_TRUE(folderContents(folder.path()) == old) << "the first pages were replaced";
}

// PDF, RTF and BMP alike: a new file is the owner's only whatever the umask
// (the usual 022 would let every user read the payroll), a replaced file of
// the clerk's keeps its own permissions, and one of another user's (where
// the test runs as root and can make one) does not pass its on.
TEST(ExportFilesTest, EveryFormatTreatsPermissionsAlike)
{
    reliability::CaseCount cases;
    QTemporaryDir folder;
    const mode_t previous = ::umask(022);
    const passwd* nobody = ::getpwnam("nobody");
    const struct {
        const char* stem;
        mode_t existing;   // 0: no file before
        bool others;       // the file before is another user's
        mode_t expected;
    } kinds[] = {{"nuevo", 0, false, 0600}, {"viejo", 0604, false, 0604}, {"ajeno", 0666, true, 0600}};
    for (const auto& kind : kinds) {
        if (kind.others && (::geteuid() != 0 || !nobody))
            continue;
        for (const char* suffix : {".pdf", ".rtf", ".bmp"}) {
            const QString path = folder.filePath(QLatin1String(kind.stem) + QLatin1String(suffix));
            const QStringList pages{path, report::BmpExporter::pagePath(path, 2)};
            for (const QString& page : pages) {
                if (!kind.existing)
                    break;
                writeFile(page, "anterior");
                ::chmod(page.toLocal8Bit().constData(), kind.existing);
                if (kind.others) {
                    ASSERT_EQ(::chown(page.toLocal8Bit().constData(), nobody->pw_uid, nobody->pw_gid), 0);
                }
            }
            ASSERT_EQ(exportPages(path, 2), QString()) << kind.stem << suffix;
            const int pageCount = QByteArray(suffix) == ".bmp" ? 2 : 1;
            for (int page = 0; page < pageCount; ++page)
                EXPECT_TRUE(cases.count((modeOf(pages.at(page)) & 07777) == kind.expected))
                    << kind.stem << suffix << " page " << page + 1 << ": " << std::oct << modeOf(pages.at(page));
        }
    }
    ::umask(previous);
}

// A replaced file of the clerk's that a group may read keeps that group: the
// new file would otherwise take the folder's or the clerk's own group, and
// with it the bits meant for the first (where that group is a shared one
// such as "users", every user would read the payroll). Where the clerk may
// not give the new file that group, it gets no group bits at all.
TEST(ExportFilesTest, AReplacedFileKeepsItsGroupOrLosesTheGroupsBits)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file a group it does not run with; CI runs as root";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("clerk"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ::chmod(root.path().toLocal8Bit().constData(), 0755);
    const struct {
        const char* how;
        bool asPlainUser;   // nobody exports, and may not give the file group 0
        gid_t group;        // the replaced file's group
        mode_t expectedMode;
        gid_t expectedGroup;
    } cases[] = {
        {"root, the file of nogroup", false, nobody->pw_gid, 0640, nobody->pw_gid},
        {"nobody, the file of group 0", true, 0, 0600, nobody->pw_gid},
    };
    for (const auto& kind : cases) {
        for (const char* name : {"grupo.pdf", "grupo.rtf", "grupo.bmp"}) {
            const QString path = QDir(folder).filePath(QLatin1String(name));
            writeFile(path, "anterior");
            ASSERT_EQ(::chown(path.toLocal8Bit().constData(), kind.asPlainUser ? nobody->pw_uid : 0, kind.group), 0);
            ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), 0640), 0);
            QString refused;
            if (kind.asPlainUser) {
                ASSERT_EQ(::chown(folder.toLocal8Bit().constData(), nobody->pw_uid, nobody->pw_gid), 0);
                reliability::PlainUser clerk{QStringList{}};
                refused = exportPages(path, 1);
            } else {
                refused = exportPages(path, 1);
            }
            ASSERT_EQ(refused, QString()) << kind.how << ", " << name;
            struct stat after {};
            ASSERT_EQ(::lstat(path.toLocal8Bit().constData(), &after), 0);
            EXPECT_EQ(after.st_mode & 07777, kind.expectedMode) << kind.how << ", " << name << ": " << std::oct << after.st_mode;
            EXPECT_EQ(after.st_gid, kind.expectedGroup) << kind.how << ", " << name;
            EXPECT_NE(contentsOf(path), QByteArray("anterior")) << kind.how << ", " << name;
        }
    }
}

// A read-only file, the first page, a later page or a stale page of a set,
// is never replaced nor removed: the export is refused and the files stay.
TEST(ExportFilesTest, AReadOnlyFileIsRefusedInEveryFormat)
{
    reliability::CaseCount cases;
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("clerk"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ::chmod(root.path().toLocal8Bit().constData(), 0755);
    const QString bmp = QDir(folder).filePath(QStringLiteral("informe.bmp"));
    ASSERT_EQ(exportPages(bmp, 3), QString());
    QStringList files{bmp, report::BmpExporter::pagePath(bmp, 2), report::BmpExporter::pagePath(bmp, 3)};
    for (const char* name : {"informe.pdf", "informe.rtf"}) {
        files << QDir(folder).filePath(QLatin1String(name));
        ASSERT_EQ(exportPages(files.last(), 1), QString());
    }
    const struct {
        const char* readOnly;   // the file made read-only
        const char* exported;
        int pages;
    } faults[] = {{"informe.pdf", "informe.pdf", 1}, {"informe.rtf", "informe.rtf", 1}, {"informe.bmp", "informe.bmp", 3},
                  {"informe_000002.bmp", "informe.bmp", 3}, {"informe_000003.bmp", "informe.bmp", 1}};
    for (const auto& fault : faults) {
        const QString readOnly = QDir(folder).filePath(QLatin1String(fault.readOnly));
        const QMap<QString, QByteArray> before = folderContents(folder);
        ::chmod(readOnly.toLocal8Bit().constData(), 0444);
        QString refused;
        {
            reliability::PlainUser clerk(files + QStringList{folder});
            refused = exportPages(QDir(folder).filePath(QLatin1String(fault.exported)), fault.pages);
        }
        ::chmod(readOnly.toLocal8Bit().constData(), 0644);
        EXPECT_TRUE(cases.count(refused.contains(QLatin1String("solo lectura")))) << fault.readOnly << ": " << refused.toStdString();
        EXPECT_TRUE(cases.count(folderContents(folder) == before)) << fault.readOnly << ": the files changed";
    }
}

// A file that cannot grow (a full disk, a quota, here the process's file
// size limit) in every report format: the export is refused with the
// system's reason, not an unknown error, and nothing is left in the folder.
TEST(ExportFilesTest, AFileThatCannotGrowIsRefusedWithTheSystemsReason)
{
    QTemporaryDir folder;
    const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
    for (const char* name : {"grande.pdf", "grande.rtf", "grande.bmp"}) {
        QString refused;
        {
            const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
            rlimit previous {};
            ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
            rlimit small = previous;
            small.rlim_cur = 2048;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
            refused = exportPages(folder.filePath(QLatin1String(name)), 40);
            ::setrlimit(RLIMIT_FSIZE, &previous);
            std::signal(SIGXFSZ, previousSignal);
        }
        EXPECT_TRUE(refused.contains(reason)) << name << ": " << refused.toStdString();
        EXPECT_TRUE(folderContents(folder.path()).isEmpty()) << name;
    }
}

// A page of few colours is written with a palette and reads back the same;
// one with more colours than a palette holds keeps 24 bits.
TEST(ExportFilesTest, APageOfFewColoursIsAnIndexedBmp)
{
    reliability::CaseCount cases;
    QTemporaryDir folder;
    const auto bitsPerPixel = [](const QString& path) {
        const QByteArray header = contentsOf(path);
        return header.size() > 30 ? int(quint8(header[28])) | int(quint8(header[29])) << 8 : -1;
    };
    const QString few = folder.filePath(QStringLiteral("pocos.bmp"));
    ASSERT_EQ(exportPages(few, 1), QString());
    const QImage read(few);
    bool inked = false;
    for (int y = 0; y < read.height() && !inked; ++y)
        for (int x = 0; x < read.width() && !inked; ++x)
            inked = read.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(cases.count(bitsPerPixel(few) == 8)) << bitsPerPixel(few);
    EXPECT_TRUE(cases.count(!read.isNull() && read.pixel(0, 0) == qRgb(255, 255, 255) && inked));
    const QString many = folder.filePath(QStringLiteral("muchos.bmp"));
    {
        QImage gradient(64, 64, QImage::Format_RGB32);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                gradient.setPixel(x, y, qRgb(x * 4, y * 4, 128));
        Page page = plainPage(QString());
        page.items.front().kind = ObjectKind::Picture;
        page.items.front().rectMm = QRectF(0, 0, 60, 40);
        page.items.front().image = gradient;
        report::BmpExporter exporter(many);
        exporter.addPage(page);
        exporter.commit();
    }
    EXPECT_TRUE(cases.count(bitsPerPixel(many) == 24)) << bitsPerPixel(many);
}

// Every output the clerk can name, with the first bytes its format writes.
const struct Output {
    const char* option;
    const char* name;
    QByteArray magic;
} kOutputs[] = {
    {"--report", "informe.pdf", "%PDF"},          {"--report", "informe.rtf", "{\\rtf"},
    {"--report", "informe.bmp", "BM"},            {"--export", "movimientos.csv", QByteArray()},
    {"--export", "movimientos.xlsx", "PK"},       {"--screenshot", "pantalla.png", "\x89PNG"},
    {"--screenshot", "pantalla.jpg", "\xff\xd8\xff"},
};

struct Finished {
    int exitCode;
    QString output;
};

Finished runHost(const QString& database, const QStringList& options, const QStringList& wrapper = {})
{
    const auto process = startHost(database, options, {}, wrapper);
    if (!process->waitForFinished(120000))
        process->kill();
    process->waitForFinished(10000);
    return {process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1, QString::fromUtf8(process->readAll())};
}

QString linkTarget(const QString& path)
{
    QFileInfo info(path);
    return info.isSymLink() ? info.symLinkTarget() : QString();
}

// A folder any user may add to, sticky as /tmp is.
void makeShared(const QString& folder)
{
    ASSERT_EQ(::chmod(folder.toLocal8Bit().constData(), 01777), 0);
}

// Another local user, nobody, plants in the shared folder with ln -s a link
// aimed at a file of the clerk's such as the shell's start-up file, or with
// touch and chmod a file any user may write, to read what lands in it. Every
// output is refused with the reason; what was planted, the clerk's file and
// the folder stay as they were.
TEST(ExportFilesTest, AnotherUsersLinkOrFileInASharedFolderIsRefusedInEveryFormat)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can plant a link or a file as another user (runuser); CI runs as root";
    reliability::CaseCount cases;
    const QString database = Targets::shared().fresh(Kind::Sqlite, 20).clerk;
    QTemporaryDir home;
    QTemporaryDir shared;
    makeShared(shared.path());
    const QByteArray profile = "export PATH=$HOME/bin:$PATH\n";
    const struct {
        const char* what;
        QStringList (*plant)(const QString& victim, const QString& planted);
    } plants[] = {
        {"link", [](const QString& victim, const QString& planted) { return QStringList{"ln", "-s", victim, planted}; }},
        {"file", [](const QString&, const QString& planted) {
             return QStringList{"sh", "-c", "touch \"$1\" && chmod 666 \"$1\"", "sh", planted};
         }},
    };
    for (const auto& plant : plants) {
        for (const Output& output : kOutputs) {
            const QString victim = QDir(home.path()).filePath(QStringLiteral(".bashrc-") + QLatin1String(output.name));
            writeFile(victim, profile);
            const QString planted = QDir(shared.path()).filePath(QLatin1String(output.name));
            ASSERT_EQ(QProcess::execute(QStringLiteral("runuser"), QStringList{"-u", "nobody", "--"} + plant.plant(victim, planted)), 0);
            const QString seen = linkTarget(planted) + QString::fromLatin1(contentsOf(planted).toHex());
            const QString where = QString::fromLatin1(output.name) + " (" + plant.what + ")";
            const Finished run = runHost(database, {QLatin1String(output.option), planted});
            EXPECT_TRUE(cases.count(run.exitCode != 0 && run.output.contains(QStringLiteral("de otro usuario en una carpeta compartida"))))
                << qPrintable(where) << ": " << run.output.toStdString();
            EXPECT_TRUE(cases.count(contentsOf(victim) == profile)) << qPrintable(where) << " wrote through the link";
            EXPECT_TRUE(cases.count(linkTarget(planted) + QString::fromLatin1(contentsOf(planted).toHex()) == seen
                                    && QDir(shared.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                                        == QStringList{QLatin1String(output.name)}))
                << qPrintable(where) << ": the shared folder changed";
            QFile::remove(planted);
        }
    }
}

// Where the machine lets a user hard-link a file they cannot write
// (fs.protected_hardlinks 0), another user links a file of the clerk's that
// all may read into a shared folder, under the name of the clerk's next
// report. The report takes that name's place, as the owner's only: it takes
// no bits from the linked file, which stays as it was.
TEST(ExportFilesTest, AHardLinkToAFileOfTheClerksGivesTheReportNoneOfItsBits)
{
    QTemporaryDir home;
    QTemporaryDir shared;
    makeShared(shared.path());
    for (const char* name : {"informe.pdf", "informe.rtf", "informe.bmp"}) {
        const QString notes = home.filePath(QStringLiteral("notas-") + QLatin1String(name));
        writeFile(notes, "notas del contador\n");
        ASSERT_EQ(::chmod(notes.toLocal8Bit().constData(), 0644), 0);
        const QString linked = QDir(shared.path()).filePath(QLatin1String(name));
        ASSERT_EQ(::link(notes.toLocal8Bit().constData(), linked.toLocal8Bit().constData()), 0);
        ASSERT_EQ(exportPages(linked, 1), QString()) << name;
        EXPECT_EQ(modeOf(linked) & 07777, mode_t(0600)) << name << ": " << std::oct << modeOf(linked);
        EXPECT_TRUE(contentsOf(notes) == "notas del contador\n" && (modeOf(notes) & 07777) == 0644) << name;
    }
}

// Another local user, nobody, plants in a shared folder with ln -s a link
// standing for a folder and aimed at the clerk's own, where a file of the
// output's name is. The machine may let the kernel follow such a link
// (fs.protected_symlinks 0); the program does not: every output is refused
// naming the link, and the clerk's folder stays as it was.
TEST(ExportFilesTest, AnotherUsersLinkOnTheWayToTheFileIsNotFollowedInEveryFormat)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can plant a link as another user (runuser); CI runs as root";
    const QString database = Targets::shared().fresh(Kind::Sqlite, 20).clerk;
    QTemporaryDir root;
    ::chmod(root.path().toLocal8Bit().constData(), 0755);   // nobody reaches the shared folder
    const QString home = root.filePath(QStringLiteral("clerk"));
    const QString shared = root.filePath(QStringLiteral("compartida"));
    ASSERT_TRUE(QDir().mkpath(home) && QDir().mkpath(shared));
    makeShared(shared);
    const QString planted = QDir(shared).filePath(QStringLiteral("carpeta"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("runuser"), {"-u", "nobody", "--", "ln", "-s", home, planted}), 0);
    for (const Output& output : kOutputs)
        writeFile(QDir(home).filePath(QLatin1String(output.name)), "del contador\n");
    const QMap<QString, QByteArray> before = folderContents(home);
    for (const Output& output : kOutputs) {
        const Finished run = runHost(database, {QLatin1String(output.option), QDir(planted).filePath(QLatin1String(output.name))});
        EXPECT_NE(run.exitCode, 0) << output.name;
        EXPECT_TRUE(run.output.contains(planted + QStringLiteral(" es un enlace simbólico de otro usuario")))
            << output.name << ": " << run.output.toStdString();
        EXPECT_EQ(folderContents(home), before) << output.name << " was written through the link";
    }
}

// A screenshot whose file cannot grow: the host runs under a file size limit
// that its database's files fit in and the picture does not. The host says
// why, in the system's words, and leaves nothing.
TEST(ExportFilesTest, AScreenshotThatCannotGrowIsRefusedWithTheSystemsReason)
{
    const QString database = Targets::shared().fresh(Kind::Sqlite, 20).clerk;
    QTemporaryDir folder;
    // In this process's words, or in Spanish: the host takes Spanish messages
    // where the machine has no locale of its own.
    QStringList reasons{QString::fromLocal8Bit(std::strerror(EFBIG))};
    for (const char* name : {"es_CO.UTF-8", "es_ES.UTF-8"}) {
        if (const locale_t spanish = ::newlocale(LC_MESSAGES_MASK, name, locale_t(0))) {
            reasons << QString::fromUtf8(::strerror_l(EFBIG, spanish));
            ::freelocale(spanish);
        }
    }
    const QStringList limited{"sh", "-c", "trap '' XFSZ; exec prlimit --fsize=40000 \"$@\"", "sh"};
    for (const Output& output : kOutputs) {
        if (QByteArray(output.option) != "--screenshot")
            continue;
        const QString path = folder.filePath(QLatin1String(output.name));
        const Finished run = runHost(database, {QLatin1String(output.option), path}, limited);
        EXPECT_NE(run.exitCode, 0) << output.name;
        EXPECT_TRUE(std::any_of(reasons.cbegin(), reasons.cend(), [&](const QString& reason) {
            return run.output.contains(QStringLiteral("No se pudo guardar la imagen en %1: %2").arg(path, reason));
        })) << output.name << ": " << run.output.toStdString();
        EXPECT_TRUE(folderContents(folder.path()).isEmpty()) << output.name;
    }
}

// The clerk's own link at the name, in the clerk's folder and in a shared
// one: the output takes the link's place as a new file of the owner's only
// (under the usual umask 022) and the file the link reached is left as it
// was. Nothing else is left in the folder.
TEST(ExportFilesTest, TheClerksOwnLinkIsReplacedNotWrittenThrough)
{
    reliability::CaseCount cases;
    const QString database = Targets::shared().fresh(Kind::Sqlite, 20).clerk;
    QTemporaryDir home;
    QTemporaryDir shared;
    makeShared(shared.path());
    const mode_t previous = ::umask(022);
    const QByteArray kept = "lo que el enlace alcanza\n";
    // The folder's entries but the later pages a BMP report adds beside its first.
    const auto listing = [](const QString& folder) {
        QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        entries.removeIf([](const QString& file) { return QRegularExpression(QStringLiteral("^enlace-informe_\\d+\\.bmp$")).match(file).hasMatch(); });
        return entries;
    };
    for (const QString& folder : {home.path(), shared.path()}) {
        for (const Output& output : kOutputs) {
            const QString reached = QDir(home.path()).filePath(QStringLiteral("alcanzado-") + QLatin1String(output.name));
            writeFile(reached, kept);
            const QString name = QDir(folder).filePath(QStringLiteral("enlace-") + QLatin1String(output.name));
            ASSERT_TRUE(QFile::link(reached, name));
            const QStringList before = listing(folder);
            const Finished run = runHost(database, {QLatin1String(output.option), name});
            const QString where = QString::fromLatin1(output.name) + (folder == shared.path() ? " (shared)" : " (own)");
            EXPECT_TRUE(cases.count(run.exitCode == 0)) << qPrintable(where) << ": " << run.output.toStdString();
            EXPECT_TRUE(cases.count(contentsOf(reached) == kept)) << qPrintable(where) << " wrote through the link";
            EXPECT_TRUE(cases.count(S_ISREG(modeOf(name)) && (modeOf(name) & 07777) == 0600
                                    && contentsOf(name).startsWith(output.magic) && !contentsOf(name).isEmpty()))
                << qPrintable(where) << ": " << std::oct << modeOf(name);
            EXPECT_TRUE(cases.count(listing(folder) == before)) << qPrintable(where) << ": " << listing(folder).join(u' ').toStdString();
        }
    }
    ::umask(previous);
}

} // namespace
