// A movement-sized report to PDF against drawing the same positioned texts
// straight onto a QPdfWriter, the peak memory of the report per page
// (pages are written and released as they go, so it stays small) and the
// size of the file it writes per page.
#include "benchmarks/support/DirectPdf.h"
#include "benchmarks/support/RatioMain.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/PageModel.h"
#include "platform/report/PdfExporter.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fstream>
#include <string>

using namespace report;

namespace {

void ensureGuiApplication()
{
    static int argc = 1;
    static char name[] = "bench_report";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM").
long statusKb(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key + ":", 0) == 0)
            return std::stol(line.substr(key.size() + 1));
    return 0;
}

// Makes VmHWM start again from the current resident size.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

const QStringList fields = {"COD_EMPL", "NOMBRE", "COD_CONC", "NMB_CONC", "FEC_PROC", "VAL_TRAN", "CUE_CODI",
                            "NMB_CUEN", "COD_CCOS", "NMB_CCOS", "ARB_SUCU", "NMB_SUCU", "ARB_PROY", "NMB_PROY",
                            "ARB_CARE", "NMB_AREA", "COD_TERC", "NMB_TERC", "MOV_DESC", "MOV_REFE", "NAT_TRAN"};

MemoryDataSource movements(int rows)
{
    MemoryDataSource source(QStringLiteral("QryNmDmovs"), fields);
    for (int i = 0; i < rows; ++i) {
        QVariantList row;
        for (const QString& field : fields)
            row.append(QStringLiteral("%1 %2 año").arg(field.toLower()).arg(i));
        row[5] = 1000.5 * i;
        row[20] = i % 2 ? QStringLiteral("C") : QStringLiteral("D");
        source.append(row);
    }
    return source;
}

ReportObject text(qreal left, qreal top, qreal width, const QString& content, bool bold = false)
{
    return {.rectMm = QRectF(left, top, width, 4), .text = content, .font = {QStringLiteral("Arial"), 8, bold, false}};
}

// Ten lines of a label, a code and a name, with a right-hand block: the
// shape and density of the movement report's detail band.
std::vector<ReportObject> detailObjects()
{
    std::vector<ReportObject> objects;
    for (int line = 0; line < 10; ++line) {
        const qreal top = 2 + 4 * line;
        objects.push_back(text(2, top, 25, QStringLiteral("Etiqueta %1:").arg(line), true));
        objects.push_back(text(28, top, 21, QStringLiteral("[QryNmDmovs.\"%1\"]").arg(fields[line * 2])));
        objects.push_back(text(50, top, 89, QStringLiteral("[QryNmDmovs.\"%1\"]").arg(fields[line * 2 + 1])));
        objects.push_back(text(140, top, 17, QStringLiteral("Dato %1:").arg(line), true));
    }
    objects.push_back(text(158, 22, 37, QStringLiteral("[gStNatTexto]")));
    ReportObject value = text(176, 6, 19, QStringLiteral("[QryNmDmovs.\"VAL_TRAN\"]"));
    value.displayFormat = QStringLiteral("%2.2n");
    objects.push_back(value);
    return objects;
}

ReportDefinition definition(Report& report, MemoryDataSource& data)
{
    return {QStringLiteral("frxRptBench"), {},
            {{BandKind::PageHeader, QStringLiteral("PageHeader1"), 25, true, {},
              {text(40, 3, 120, QStringLiteral("Compañía de prueba"), true),
               text(40, 12, 120, QStringLiteral("Movimiento Detallado Contable Interfaz Orvan"), true),
               text(170, 8, 26, QStringLiteral("Página: [PAGE#]"), true), text(170, 12, 26, QStringLiteral("Fecha: [DATE]")),
               text(170, 16, 26, QStringLiteral("Hora: [TIME]"))},
              {}},
             {BandKind::ColumnHeader, QStringLiteral("ColumnHeader1"), 8, false, {},
              {{.kind = ObjectKind::Line, .rectMm = QRectF(0, 1, 195.9, 0), .lineWidth = 2},
               {.kind = ObjectKind::Line, .rectMm = QRectF(0, 7, 195.9, 0), .lineWidth = 2}},
              {}},
             {BandKind::MasterData, QStringLiteral("MasterData1"), 44, false, QStringLiteral("QryNmDmovs"), detailObjects(),
              [&report, &data] {
                  report.setScriptVariable(QStringLiteral("gStNatTexto"),
                                           data.value(QStringLiteral("NAT_TRAN")).toString() == u"C"
                                               ? QStringLiteral("Crédito") : QStringLiteral("Débito"));
              }},
             {BandKind::Summary, QStringLiteral("ReportSummary1"), 10, false, {},
              {text(135, 2, 43, QStringLiteral("Número de Registros de Detalle:")),
               text(179, 2, 14, QStringLiteral("[COUNT(MasterData1)]"))},
              {}},
             {BandKind::PageFooter, QStringLiteral("PageFooter1"), 4, false, {},
              {text(0, 0, 40, QStringLiteral("ZelvaR: ZNmDmov")), text(60, 0, 50, QStringLiteral("Usuario: ADMIN"))},
              {}}}};
}

struct BenchReport {
    explicit BenchReport(int rows) : data(movements(rows)) { report.definition() = definition(report, data); report.addDataSource(data); }
    MemoryDataSource data;
    Report report;
};

void BM_ReportToPdf(benchmark::State& state)
{
    ensureGuiApplication();
    BenchReport bench(int(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("reporte.pdf"));
    {   // fonts and the writer's first-use allocations stay; keep them out of the peak
        BenchReport warmUp(10);
        PdfExporter exporter(path);
        exportReport(warmUp.report, exporter);
    }
    long peakKb = 0;
    int pages = 0;
    for (auto _ : state) {
        const long before = statusKb("VmRSS");
        resetPeak();
        PdfExporter exporter(path);
        pages = 0;
        exportReport(bench.report, exporter, [&pages](int done) { pages = done; return true; });
        peakKb = std::max(peakKb, statusKb("VmHWM") - before);
    }
    state.counters["pages"] = pages;
    state.counters["peakKB"] = double(peakKb);
    state.counters["peakKBPerPage"] = double(peakKb) / std::max(pages, 1);
    state.counters["pdfKBPerPage"] = double(QFileInfo(path).size()) / 1024 / std::max(pages, 1);
}

// The same pages drawn with plain QPainter calls on a QPdfWriter, laid out
// beforehand: only the drawing is timed.
void BM_DirectPdf(benchmark::State& state)
{
    ensureGuiApplication();
    BenchReport bench(int(state.range(0)));
    const std::vector<Page> pages = bench.report.preparePages();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("directo.pdf"));
    for (auto _ : state)
        benchsupport::drawTextsDirectly(pages, path);
}

} // namespace

BENCHMARK(BM_ReportToPdf)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DirectPdf)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

ZELVAR_RATIO("report to PDF vs direct QPdfWriter, 10000 rows", "BM_ReportToPdf/10000/iterations:2",
             "BM_DirectPdf/10000/iterations:2", ZELVAR_AT_MOST, 1.3);
// Peak memory above the start, per page: a page held in memory would cost
// tens of kilobytes; what stays is the PDF writer's bookkeeping of a page.
ZELVAR_RATIO("report peak memory KB per page, 10000 rows", "BM_ReportToPdf/10000/iterations:2@peakKBPerPage", "",
             ZELVAR_AT_MOST, 1.0);
// The written file per page: compressed page streams of texts in subsets of
// the fonts, each font once for the document. These pages are lighter than
// the movement report's (see the host's benchmark for that one's size).
ZELVAR_RATIO("report PDF KB per page, 10000 rows", "BM_ReportToPdf/10000/iterations:2@pdfKBPerPage", "",
             ZELVAR_AT_MOST, 7.0);
