// Reloading the eleven catalog datasets of a company with 50,000 third
// parties and 10,000 accounts, as a company switch does, against reading
// the same statements' rows through SQLite's own API in the same process.

#include "benchmarks/data/BenchSession.h"
#include "benchmarks/data/CatalogDatabase.h"
#include "benchmarks/support/RatioMain.h"
#include "framework/kit/SClientDataSet.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ReloadCatalog(benchmark::State& state)
{
    benchdata::BenchSession session;
    for (auto _ : state)
        session.reloadCatalog();
    state.counters["terceros"] = session.dtm.QryGnTerce->RecordCount();
}

// Every column of every row read as its type; texts as bytes, summed so the
// reads are not optimised away.
void BM_ReadCatalogWithSqlite(benchmark::State& state)
{
    benchdata::BenchSession session;
    QList<QByteArray> statements;
    for (SClientDataSet* catalog : session.dtm.LookupCatalog())
        statements << catalog->CommandText().toUtf8();
    qint64 checksum = 0;
    for (auto _ : state) {
        for (const QByteArray& sql : statements) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(session.direct, sql.constData(), int(sql.size()), &statement, nullptr);
            sqlite3_bind_int(statement, 1, benchdata::kCompany);
            const int columns = sqlite3_column_count(statement);
            while (sqlite3_step(statement) == SQLITE_ROW)
                for (int i = 0; i < columns; ++i)
                    switch (sqlite3_column_type(statement, i)) {
                    case SQLITE_INTEGER: checksum += sqlite3_column_int64(statement, i); break;
                    case SQLITE_FLOAT: checksum += qint64(sqlite3_column_double(statement, i)); break;
                    case SQLITE_TEXT:
                        sqlite3_column_text(statement, i);
                        checksum += sqlite3_column_bytes(statement, i);
                        break;
                    default: break;
                    }
            sqlite3_finalize(statement);
        }
    }
    benchmark::DoNotOptimize(checksum);
}

BENCHMARK(BM_ReloadCatalog)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadCatalogWithSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();

ZELVAR_RATIO("catalog_reload_vs_sqlite", "BM_ReloadCatalog/real_time", "BM_ReadCatalogWithSqlite/real_time",
             ZELVAR_AT_MOST, 1.5);

} // namespace
