// The movement report of a company with 10,000 movements written to PDF by
// the host's headless path (zelvar-host --report), against drawing the same
// report's texts directly on a QPdfWriter. The host's time is that of the
// report alone: a run with --report less a run that only starts the module
// (--print-session). The baseline's texts are the report's own pages, laid
// out beforehand from the data module on the same database; only the
// drawing is timed. The file the host wrote is weighed per page as well.
#include "benchmarks/appserver/BenchDatabases.h"
#include "benchmarks/host/HostProcess.h"
#include "benchmarks/support/DirectPdf.h"
#include "benchmarks/support/RatioMain.h"
#include "data/DtmNmDmovs.h"
#include "data/RptNmDmovs.h"
#include "framework/kit/SClientDataSet.h"
#include "framework/kit/SDCOMConnection.h"
#include "framework/norma/Application.h"
#include "framework/norma/DtmGnLibre.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>

namespace {

constexpr qint64 kMovements = 10000;

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench_host";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
}

// The page count of a PDF as pdfinfo reads it; 0 when it cannot.
int pdfPages(const QString& path)
{
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {path});
    if (!pdfinfo.waitForFinished(60000) || pdfinfo.exitCode() != 0)
        return 0;
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(pdfinfo.readAllStandardOutput()));
    return pages.captured(1).toInt();
}

void BM_HostReportToPdf(benchmark::State& state)
{
    const QString target = benchdb::sqliteTarget(kMovements);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("movimientos.pdf"));
    for (auto _ : state) {
        const double withReport = benchhost::runHost(target, {QStringLiteral("--report"), path});
        const double startOnly = benchhost::runHost(target, {QStringLiteral("--print-session")});
        if (withReport < 0 || startOnly < 0) {
            state.SkipWithError("the host failed");
            return;
        }
        state.SetIterationTime(std::max(withReport - startOnly, 1e-6));
    }
    const int pages = pdfPages(path);
    if (pages == 0) {
        state.SkipWithError("pdfinfo cannot read the host's PDF");
        return;
    }
    state.counters["pages"] = pages;
    state.counters["pdfKBPerPage"] = double(QFileInfo(path).size()) / 1024 / pages;
}

// The data module of the screen on the same database: catalogs for the
// company, its movements, the company list, and the report over them.
struct ModuleReport {
    ModuleReport()
    {
        connection.Open({}, {}, benchdb::sqliteTarget(kMovements), benchdb::kUser, benchdb::kPassword);
        for (SClientDataSet* dataSet : dtm.DataSets())
            dataSet->RemoteServer = &connection;
        Application->Tag = benchdb::kCompany;
        for (SClientDataSet* catalog : dtm.LookupCatalog())
            libre.ReConsultar(*catalog, {benchdb::kCompany});
        companies.SetProviderName(QStringLiteral("DtsPGnEmpre"));
        companies.RemoteServer = &connection;
        companies.Params().CreateParam(dataset::FieldType::String, QStringLiteral("ZS_USUARIO"));
        companies.ParamByName(QStringLiteral("ZS_USUARIO")).SetAsString(benchdb::kUser);
        companies.Open();
        dtm.QryNmDmovs->SetSQL({benchdb::companyMovements()});
        dtm.QryNmDmovs->Open();
    }

    SDCOMConnection connection;
    TDtmNmDmovs dtm;
    TDtmGnLibre libre;
    SClientDataSet companies;
    RptNmDmovs report{*dtm.QryNmDmovs, companies, {[] { return benchdb::kUser; }, [] { return benchdb::kCompany; }}};
};

void BM_DirectPdfOfTheReportTexts(benchmark::State& state)
{
    ensureApplication();
    static const std::vector<report::Page> pages = [] {
        ModuleReport module;
        return module.report.frxRptNmDmovs.preparePages();
    }();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("directo.pdf"));
    for (auto _ : state)
        benchsupport::drawTextsDirectly(pages, path);
    state.counters["pages"] = double(pages.size());
}

} // namespace

BENCHMARK(BM_HostReportToPdf)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectPdfOfTheReportTexts)->Iterations(1)->Unit(benchmark::kMillisecond);

ZELVAR_RATIO("host_report_to_pdf_10k_vs_direct_qpdfwriter", "BM_HostReportToPdf/iterations:1/manual_time",
             "BM_DirectPdfOfTheReportTexts/iterations:1", ZELVAR_AT_MOST, 1.2);
// The movement report's file per page: its texts in subsets of the fonts,
// compressed page streams, the logo once.
ZELVAR_RATIO("host report PDF KB per page, 10000 movements", "BM_HostReportToPdf/iterations:1/manual_time@pdfKBPerPage", "",
             ZELVAR_AT_MOST, 7.0);
