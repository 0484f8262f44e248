// Report exports under a kill, a shorter page set, a umask and a read-only
// file: a killed export leaves the old report and nothing else, a BMP page
// set is replaced whole, and every format treats permissions alike.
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
#include <QThread>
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

// The host killed at random moments of a PDF and a BMP export over an older
// report: the folder then holds that report, or the complete new one, and
// no other file.
TEST(ExportFilesTest, AKilledExportLeavesTheOldReportAndNothingElse)
{
    reliability::CaseCount cases;
    const QString database = Targets::shared().fresh(Kind::Sqlite, 600).clerk;
    QTemporaryDir folder;
    QRandomGenerator random(QRandomGenerator::global()->generate());
    const auto host = [&](const QString& report) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZELVAR_PASSWORD"), kPassword);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(ZELVAR_HOST_PATH), {"--server", database, "--user", "demo", "--company", "3", "--report", report});
        process->closeWriteChannel();
        return process;
    };
    for (const char* name : {"movimientos.pdf", "movimientos.bmp"}) {
        const QString report = folder.filePath(QLatin1String(name));
        QElapsedTimer clock;
        clock.start();
        const auto first = host(report);
        ASSERT_TRUE(first->waitForFinished(120000) && first->exitCode() == 0) << first->readAllStandardError().toStdString();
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

// PDF, RTF and BMP alike: a new file has the permissions the umask gives, a
// replaced one keeps its own.
TEST(ExportFilesTest, EveryFormatTreatsPermissionsAlike)
{
    reliability::CaseCount cases;
    QTemporaryDir folder;
    const mode_t previous = ::umask(027);
    const auto mode = [](const QString& path) {
        struct stat info {};
        ::stat(path.toLocal8Bit().constData(), &info);
        return info.st_mode & 0777;
    };
    for (const char* name : {"nuevo.pdf", "nuevo.rtf", "nuevo.bmp", "viejo.pdf", "viejo.rtf", "viejo.bmp"}) {
        const QString path = folder.filePath(QLatin1String(name));
        const bool replaces = QByteArray(name).startsWith("viejo");
        const QStringList pages{path, report::BmpExporter::pagePath(path, 2)};
        if (replaces) {
            for (const QString& page : pages) {
                QFile file(page);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("anterior");
                file.close();
                ::chmod(page.toLocal8Bit().constData(), 0604);
            }
        }
        ASSERT_EQ(exportPages(path, 2), QString()) << name;
        const int expected = replaces ? 0604 : 0640;
        const int pageCount = QByteArray(name).endsWith("bmp") ? 2 : 1;
        for (int page = 0; page < pageCount; ++page)
            EXPECT_TRUE(cases.count(int(mode(pages.at(page))) == expected)) << name << " page " << page + 1 << ": " << std::oct << mode(pages.at(page));
    }
    ::umask(previous);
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

} // namespace
