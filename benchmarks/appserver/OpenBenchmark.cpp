// Opening one company's movements through SClientDataSet with the statement
// the screen sends, against the fastest plain read of the same rows and
// columns over the backend's own API: on SQLite a table scan prepared once
// on a memory-mapped file, on PostgreSQL libpq's single-row mode. The plain
// reads take every column as its type (numbers into locals, texts as
// pointer and length) and store nothing. Beside the times: the heap the
// open dataset holds on each backend, and how PostgreSQL's open grows from
// 100k rows to 1M.
#include "benchmarks/appserver/BenchDatabases.h"
#include "benchmarks/support/HeapInUse.h"
#include "benchmarks/support/RatioMain.h"
#include "framework/kit/SClientDataSet.h"
#include "framework/kit/SDCOMConnection.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <chrono>
#include <cstdlib>
#include <set>

namespace {

using Target = QString (*)(qint64);

// The first open of a database in the process pays for its cold pages;
// later rounds find them in memory.
bool firstUse(const QString& target)
{
    static std::set<QString> used;
    return used.insert(target).second;
}

// The company's movements as the screen opens them, on a connection of its own.
struct CompanyMovements {
    explicit CompanyMovements(const QString& server)
    {
        connection.Open({}, {}, server, benchdb::kUser, benchdb::kPassword);
        query.SetProviderName(QStringLiteral("DtsPNmDmovs"));
        query.SetSQL({benchdb::companyMovements()});
        query.RemoteServer = &connection;
        if (firstUse(server)) {
            query.Open();
            query.Close();
        }
    }

    SDCOMConnection connection;
    SClientDataSet query;
};

void openThroughDataSet(benchmark::State& state, Target target)
{
    CompanyMovements movements(target(state.range(0)));
    double held = 0;
    for (auto _ : state) {
        const qint64 before = benchsupport::heapInUse();
        movements.query.Open();
        held = double(benchsupport::heapInUse() - before);
        benchmark::DoNotOptimize(movements.query.RecordCount());
        state.PauseTiming();
        movements.query.Close();
        state.ResumeTiming();
    }
    state.counters["heldBytes"] = held;
}

std::chrono::nanoseconds timedOpens(SClientDataSet& query, int times)
{
    std::chrono::nanoseconds elapsed{};
    for (int i = 0; i < times; ++i) {
        const auto start = std::chrono::steady_clock::now();
        query.Open();
        elapsed += std::chrono::steady_clock::now() - start;
        query.Close();
    }
    return elapsed;
}

// One open of 1M movements against the same number of rows read in ten
// opens of 100k, five just before it and five just after, so that both
// sides see the machine as it is in those seconds: the time per row of
// the large open over that of the small ones.
void BM_PgOpenGrowth(benchmark::State& state)
{
    constexpr int kSmallOpens = 10;
    CompanyMovements small(benchdb::pgTarget(100000)), large(benchdb::pgTarget(1000000));
    double growth = 0;
    for (auto _ : state) {
        std::chrono::nanoseconds smallTime = timedOpens(small.query, kSmallOpens / 2);
        const std::chrono::nanoseconds largeTime = timedOpens(large.query, 1);
        smallTime += timedOpens(small.query, kSmallOpens / 2);
        growth = double(largeTime.count()) / double(smallTime.count());
    }
    state.counters["perRowGrowth"] = growth;
}

void BM_SqliteDataSetOpen(benchmark::State& state) { openThroughDataSet(state, benchdb::sqliteTarget); }
void BM_PgDataSetOpen(benchmark::State& state) { openThroughDataSet(state, benchdb::pgTarget); }

void BM_SqliteTableScan(benchmark::State& state)
{
    const QString path = benchdb::sqliteTarget(state.range(0));
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db, "PRAGMA mmap_size=4294967296", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM NM_DMOVS NOT INDEXED WHERE COD_EMPR = ?1", -1, &stmt, nullptr);
    sqlite3_bind_int(stmt, 1, benchdb::kCompany);
    if (firstUse(path + QStringLiteral("#scan"))) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
        }
        sqlite3_reset(stmt);
    }
    const int columns = sqlite3_column_count(stmt);
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // One thread, no mutex: each cell read through its value, the cheapest way in.
            for (int i = 0; i < columns; ++i) {
                sqlite3_value* value = sqlite3_column_value(stmt, i);
                switch (sqlite3_value_type(value)) {
                case SQLITE_INTEGER: { qint64 v = sqlite3_value_int64(value); benchmark::DoNotOptimize(v); break; }
                case SQLITE_FLOAT: { double v = sqlite3_value_double(value); benchmark::DoNotOptimize(v); break; }
                case SQLITE_NULL: break;
                default: {
                    const unsigned char* text = sqlite3_value_text(value);
                    int size = sqlite3_value_bytes(value);
                    benchmark::DoNotOptimize(text);
                    benchmark::DoNotOptimize(size);
                }
                }
            }
            ++rows;
        }
        sqlite3_reset(stmt);
    }
    if (rows != state.range(0))
        state.SkipWithError("the scan did not read the company's movements");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

void BM_PgSingleRowLoop(benchmark::State& state)
{
    const QByteArray uri = benchdb::pgTarget(state.range(0)).toUtf8();
    const QByteArray user = benchdb::kUser.toUtf8(), password = benchdb::kPassword.toUtf8();
    const char* keys[] = {"dbname", "user", "password", nullptr};
    const char* values[] = {uri.constData(), user.constData(), password.constData(), nullptr};
    PGconn* conn = PQconnectdbParams(keys, values, 1);
    const QByteArray company = QByteArray::number(benchdb::kCompany);
    const char* parameters[] = {company.constData()};
    PQclear(PQprepare(conn, "movimientos", "SELECT * FROM NM_DMOVS WHERE COD_EMPR = $1", 1, nullptr));
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        PQsendQueryPrepared(conn, "movimientos", 1, parameters, nullptr, nullptr, 0);
        PQsetSingleRowMode(conn);
        while (PGresult* result = PQgetResult(conn)) {
            if (PQresultStatus(result) == PGRES_SINGLE_TUPLE) {
                for (int i = 0; i < PQnfields(result); ++i) {
                    if (PQgetisnull(result, 0, i))
                        continue;
                    const char* text = PQgetvalue(result, 0, i);
                    switch (PQftype(result, i)) {
                    case 21: case 23: case 20: { long long v = std::strtoll(text, nullptr, 10); benchmark::DoNotOptimize(v); break; }
                    case 701: { double v = std::strtod(text, nullptr); benchmark::DoNotOptimize(v); break; }
                    default: { int size = PQgetlength(result, 0, i); benchmark::DoNotOptimize(text); benchmark::DoNotOptimize(size); }
                    }
                }
                ++rows;
            }
            PQclear(result);
        }
    }
    if (rows != state.range(0))
        state.SkipWithError("the loop did not read the company's movements");
    PQfinish(conn);
}

BENCHMARK(BM_SqliteDataSetOpen)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteDataSetOpen)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteTableScan)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteTableScan)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgDataSetOpen)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgDataSetOpen)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgSingleRowLoop)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgSingleRowLoop)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgOpenGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);

ZELVAR_RATIO("appserver_sqlite_open_100k", "BM_SqliteDataSetOpen/100000/iterations:5",
             "BM_SqliteTableScan/100000/iterations:5", ZELVAR_AT_MOST, 1.3);
ZELVAR_RATIO("appserver_sqlite_open_1m", "BM_SqliteDataSetOpen/1000000/iterations:1",
             "BM_SqliteTableScan/1000000/iterations:1", ZELVAR_AT_MOST, 1.3);
ZELVAR_RATIO("appserver_pg_open_100k", "BM_PgDataSetOpen/100000/iterations:5", "BM_PgSingleRowLoop/100000/iterations:5",
             ZELVAR_AT_MOST, 1.2);
ZELVAR_RATIO("appserver_pg_open_1m", "BM_PgDataSetOpen/1000000/iterations:1", "BM_PgSingleRowLoop/1000000/iterations:1",
             ZELVAR_AT_MOST, 1.2);
// Proportional growth: the time per row at 1M against that at 100k. A
// round's value moves with the machine more than the others', so the
// target takes more rounds.
ZELVAR_RATIO_ROUNDS("appserver_pg_open_per_row_1m_vs_100k", "BM_PgOpenGrowth/iterations:1@perRowGrowth", "",
                    ZELVAR_AT_MOST, 1.1, 9);
ZELVAR_RATIO("appserver_pg_vs_sqlite_memory_1m", "BM_PgDataSetOpen/1000000/iterations:1@heldBytes",
             "BM_SqliteDataSetOpen/1000000/iterations:1@heldBytes", ZELVAR_AT_MOST, 1.05);

} // namespace
