// Opening the screen's movement dataset on 100,000 movements and painting
// the first screenful of its grid offscreen, against opening the dataset
// alone: the grid must read only the rows it shows, so painting adds little
// to the open.

#include "benchmarks/support/RatioMain.h"
#include "data/DtmNmDmovs.h"
#include "db/CreateDatabase.h"
#include "framework/kit/SClientDataSet.h"
#include "framework/kit/SDCOMConnection.h"
#include "framework/kit/TZelvarDBgrid.h"
#include "framework/norma/Application.h"
#include "framework/norma/DtmGnLibre.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <benchmark/benchmark.h>

namespace {

constexpr qint64 kMovements = 100000;
constexpr int kCompany = 3;
const QString kUser = QStringLiteral("bench");
const QString kPassword = QStringLiteral("clave-bench");

// The demo database with the benchmark's movements, made once beside the
// binary and kept between runs.
QString movementDatabase()
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_framework_movements.sqlite");
    if (!QFile::exists(path)) {
        db::CreateOptions options;
        options.target = path;
        options.movements = kMovements;
        options.user = kUser;
        options.password = kPassword;
        db::createDatabase(options);
    }
    return path;
}

QApplication& application()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_framework";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// The screen's data: the data module on one connection, its catalog loaded
// for the company, the movements on their design statement.
struct Session {
    Session()
    {
        application();
        connection.Open({}, {}, movementDatabase(), kUser, kPassword);
        for (SClientDataSet* dataSet : dtm.DataSets())
            dataSet->RemoteServer = &connection;
        Application->Tag = kCompany;
        for (SClientDataSet* catalog : dtm.LookupCatalog())
            libre.ReConsultar(*catalog, {kCompany});
        source.SetDataSet(dtm.QryNmDmovs);
    }
    SClientDataSet& movements() { return *dtm.QryNmDmovs; }
    void reopen()
    {
        movements().Close();
        movements().Open();
    }

    SDCOMConnection connection;
    TDtmNmDmovs dtm;
    TDtmGnLibre libre;
    dataset::DataSource source;
};

void BM_OpenMovements(benchmark::State& state)
{
    Session session;
    for (auto _ : state)
        session.reopen();
    if (session.movements().RecordCount() != kMovements)
        state.SkipWithError("the dataset does not hold the benchmark's movements");
}

void BM_OpenMovementsAndPaintTheGrid(benchmark::State& state)
{
    Session session;
    TZelvarDBgrid grid;
    grid.resize(1000, 600);
    grid.SetDataSource(&session.source);
    QImage screenful(grid.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        session.reopen();
        grid.render(&screenful);
    }
    if (grid.model()->rowCount() != kMovements)
        state.SkipWithError("the grid does not show the benchmark's movements");
}

BENCHMARK(BM_OpenMovements)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK(BM_OpenMovementsAndPaintTheGrid)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

ZELVAR_RATIO("framework_grid_open_and_paint_100k", "BM_OpenMovementsAndPaintTheGrid/iterations:4/real_time",
             "BM_OpenMovements/iterations:4/real_time", ZELVAR_AT_MOST, 1.2);

} // namespace
