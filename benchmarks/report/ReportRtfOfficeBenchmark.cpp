// The movement report's RTF opened by a word processor: LibreOffice headless
// converting one document of 1,000 pages against the same process converting
// ten documents of 100 pages. A document that flows should cost the word
// processor the same per page however long it is; frames positioned on the
// page cost it more per page the more pages there are. The company has a
// logo, which the report prints on every page. (2,000 pages against twenty
// times 100 take LibreOffice 7.4 four and a half minutes a round, too long
// for five rounds in ./bench.)
#include "benchmarks/support/RatioMain.h"
#include "data/RptNmDmovsLayout.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/report/RtfExporter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>

using namespace report;

namespace {

void ensureGuiApplication()
{
    static int argc = 1;
    static char name[] = "bench_report_rtf";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

constexpr int movementsPerPage = 5;
constexpr int longPages = 1000;
constexpr int copies = longPages / 100;

// The fields the layout reads, each movement's values differing a little.
MemoryDataSource movements(const ReportDefinition& layout, int rows)
{
    QStringList fields;
    const QRegularExpression field(QStringLiteral("\\[QryNmDmovs\\.\"(\\w+)\"\\]"));
    for (const Band& band : layout.bands)
        for (const ReportObject& object : band.objects)
            for (auto match = field.globalMatch(object.text); match.hasNext();)
                fields << match.next().captured(1);
    fields.removeDuplicates();
    MemoryDataSource source(QStringLiteral("QryNmDmovs"), fields);
    for (int i = 0; i < rows; ++i) {
        QVariantList row;
        for (const QString& name : fields)
            row << (name == u"VAL_TRAN" ? QVariant(QString::number(1000.5 * i, 'f', 2))
                                         : QVariant(QStringLiteral("%1 %2 año").arg(name.toLower()).arg(i)));
        source.append(row);
    }
    return source;
}

// A logo of two colours in squares, as a PNG.
QByteArray logo()
{
    QImage image(96, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int x = 0; x < image.width(); x += 8)
        for (int y = (x / 8) % 2 * 8; y < image.height(); y += 16)
            painter.fillRect(x, y, 8, 8, QColor(0x80, 0x80, 0x60));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

struct OfficeDocuments {
    OfficeDocuments()
    {
        ensureGuiApplication();
        write(longPages, folder.filePath(QStringLiteral("largo.rtf")));
        const QString hundred = folder.filePath(QStringLiteral("cien-00.rtf"));
        write(100, hundred);
        for (int copy = 1; copy < copies; ++copy)
            QFile::copy(hundred, folder.filePath(QStringLiteral("cien-%1.rtf").arg(copy, 2, 10, QLatin1Char('0'))));
        for (int copy = 0; copy < copies; ++copy)
            hundreds << folder.filePath(QStringLiteral("cien-%1.rtf").arg(copy, 2, 10, QLatin1Char('0')));
    }

    void write(int pages, const QString& path)
    {
        Report report(rptNmDmovsLayout());
        MemoryDataSource data = movements(report.definition(), pages * movementsPerPage - 1);   // the summary fits the last
        MemoryDataSource company(QStringLiteral("QryGnEmpre"), {QStringLiteral("NOM_EMPR"), QStringLiteral("NIT_EMPR"),
                                                                QStringLiteral("BMP_REPO")},
                                 {{QStringLiteral("Compañía de Prueba S.A."), QStringLiteral("900.123.456-7"), logo()}});
        report.addDataSource(data);
        report.addDataSource(company);
        for (const char* name : {"gStNombreEmple", "QRLblest_movi", "QRLblnat_tran", "QRLbltip_apli", "gStNomProg", "gStCodUsua"})
            report.setScriptVariable(QString::fromLatin1(name), QStringLiteral("Texto"));
        RtfExporter exporter(path);
        exportReport(report, exporter);
    }

    QTemporaryDir folder;
    QStringList hundreds;
};

const OfficeDocuments& documents()
{
    static const OfficeDocuments made;
    return made;
}

void convert(benchmark::State& state, const QStringList& files)
{
    QTemporaryDir profile;
    QTemporaryDir output;
    const QStringList arguments = QStringList{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                                              QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                              QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                                              QStringLiteral("--outdir"), output.path()}
        + files;
    QProcess office;
    office.start(QStringLiteral("soffice"), arguments);
    if (!office.waitForFinished(-1) || office.exitCode() != 0
        || QDir(output.path()).entryList(QDir::Files).size() != files.size())
        state.SkipWithError("soffice did not convert the documents");
}

void BM_OfficeOpensRtf1000Pages(benchmark::State& state)
{
    const OfficeDocuments& made = documents();
    for (auto _ : state)
        convert(state, {made.folder.filePath(QStringLiteral("largo.rtf"))});
}

void BM_OfficeOpensRtf10x100Pages(benchmark::State& state)
{
    const OfficeDocuments& made = documents();
    for (auto _ : state)
        convert(state, made.hundreds);
}

} // namespace

BENCHMARK(BM_OfficeOpensRtf1000Pages)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_OfficeOpensRtf10x100Pages)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

ZELVAR_RATIO("report RTF in LibreOffice, 1000 pages vs 10 x 100 pages", "BM_OfficeOpensRtf1000Pages/iterations:1/real_time",
             "BM_OfficeOpensRtf10x100Pages/iterations:1/real_time", ZELVAR_AT_MOST, 1.5);
