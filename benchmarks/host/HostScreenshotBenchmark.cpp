// The host started on a company with 100,000 movements until its window is
// rendered to a PNG (zelvar-host --screenshot), against a trivial Qt program
// that opens a window, fills a table of 30 by 10 and saves its picture.
// Both are whole processes, timed from start to exit.
#include "benchmarks/appserver/BenchDatabases.h"
#include "benchmarks/host/HostProcess.h"
#include "benchmarks/support/RatioMain.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

constexpr qint64 kMovements = 100000;

void timeRuns(benchmark::State& state, const std::function<double(const QString&)>& run)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pantalla.png"));
    for (auto _ : state) {
        const double seconds = run(path);
        if (seconds < 0) {
            state.SkipWithError("the program failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_HostStartToScreenshot(benchmark::State& state)
{
    const QString target = benchdb::sqliteTarget(kMovements);
    timeRuns(state, [&target](const QString& path) { return benchhost::runHost(target, {QStringLiteral("--screenshot"), path}); });
}

void BM_TrivialQtScreenshot(benchmark::State& state)
{
    timeRuns(state, [](const QString& path) { return benchhost::runProgram(QStringLiteral("trivial-table-window"), {path}); });
}

} // namespace

BENCHMARK(BM_HostStartToScreenshot)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrivialQtScreenshot)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

ZELVAR_RATIO("host_start_to_screenshot_100k_vs_trivial_qt", "BM_HostStartToScreenshot/iterations:2/manual_time",
             "BM_TrivialQtScreenshot/iterations:2/manual_time", ZELVAR_AT_MOST, 5);
