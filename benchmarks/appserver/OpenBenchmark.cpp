// Opening SELECT * FROM NM_DMOVS through SClientDataSet, against a plain loop
// over the backend's own API that reads every column (numbers into locals,
// texts as pointer and length) and stores nothing.
#include "benchmarks/appserver/BenchDatabases.h"
#include "benchmarks/support/RatioMain.h"
#include "framework/kit/SClientDataSet.h"
#include "framework/kit/SDCOMConnection.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

using Target = QString (*)(qint64);

void openThroughDataSet(benchmark::State& state, Target target)
{
    SDCOMConnection connection;
    connection.Open({}, {}, target(state.range(0)), benchdb::kUser, benchdb::kPassword);
    SClientDataSet query;
    query.SetProviderName(QStringLiteral("DtsPNmDmovs"));
    query.SetSQL({QStringLiteral("SELECT * FROM NM_DMOVS")});
    query.RemoteServer = &connection;
    // One untimed round on each side: the first one pays for cold pages.
    query.Open();
    query.Close();
    for (auto _ : state) {
        query.Open();
        benchmark::DoNotOptimize(query.RecordCount());
        state.PauseTiming();
        query.Close();
        state.ResumeTiming();
    }
}

void BM_SqliteDataSetOpen(benchmark::State& state) { openThroughDataSet(state, benchdb::sqliteTarget); }
void BM_PgDataSetOpen(benchmark::State& state) { openThroughDataSet(state, benchdb::pgTarget); }

void BM_SqliteOwnLoop(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(benchdb::sqliteTarget(state.range(0)).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM NM_DMOVS", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
    }
    sqlite3_reset(stmt);
    for (auto _ : state) {
        qint64 rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_INTEGER: { qint64 v = sqlite3_column_int64(stmt, i); benchmark::DoNotOptimize(v); break; }
                case SQLITE_FLOAT: { double v = sqlite3_column_double(stmt, i); benchmark::DoNotOptimize(v); break; }
                case SQLITE_NULL: break;
                default: {
                    const unsigned char* text = sqlite3_column_text(stmt, i);
                    int size = sqlite3_column_bytes(stmt, i);
                    benchmark::DoNotOptimize(text);
                    benchmark::DoNotOptimize(size);
                }
                }
            }
            ++rows;
        }
        sqlite3_reset(stmt);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

void BM_PgOwnLoop(benchmark::State& state)
{
    const QByteArray uri = benchdb::pgTarget(state.range(0)).toUtf8();
    const QByteArray user = benchdb::kUser.toUtf8(), password = benchdb::kPassword.toUtf8();
    const char* keys[] = {"dbname", "user", "password", nullptr};
    const char* values[] = {uri.constData(), user.constData(), password.constData(), nullptr};
    PGconn* conn = PQconnectdbParams(keys, values, 1);
    PQclear(PQexec(conn, "SELECT * FROM NM_DMOVS"));
    for (auto _ : state) {
        PGresult* result = PQexec(conn, "SELECT * FROM NM_DMOVS");
        const int fields = PQnfields(result);
        for (int row = 0; row < PQntuples(result); ++row) {
            for (int i = 0; i < fields; ++i) {
                if (PQgetisnull(result, row, i))
                    continue;
                const char* text = PQgetvalue(result, row, i);
                switch (PQftype(result, i)) {
                case 21: case 23: case 20: { long long v = std::strtoll(text, nullptr, 10); benchmark::DoNotOptimize(v); break; }
                case 701: { double v = std::strtod(text, nullptr); benchmark::DoNotOptimize(v); break; }
                default: { int size = PQgetlength(result, row, i); benchmark::DoNotOptimize(text); benchmark::DoNotOptimize(size); }
                }
            }
        }
        PQclear(result);
    }
    PQfinish(conn);
}

BENCHMARK(BM_SqliteDataSetOpen)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteOwnLoop)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PgDataSetOpen)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PgOwnLoop)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

ZELVAR_RATIO("appserver_sqlite_open_100k", "BM_SqliteDataSetOpen/100000/iterations:3", "BM_SqliteOwnLoop/100000/iterations:3", ZELVAR_AT_MOST, 1.5);
ZELVAR_RATIO("appserver_sqlite_open_1m", "BM_SqliteDataSetOpen/1000000/iterations:3", "BM_SqliteOwnLoop/1000000/iterations:3", ZELVAR_AT_MOST, 1.5);
ZELVAR_RATIO("appserver_pg_open_100k", "BM_PgDataSetOpen/100000/iterations:3", "BM_PgOwnLoop/100000/iterations:3", ZELVAR_AT_MOST, 1.5);
ZELVAR_RATIO("appserver_pg_open_1m", "BM_PgDataSetOpen/1000000/iterations:3", "BM_PgOwnLoop/1000000/iterations:3", ZELVAR_AT_MOST, 1.5);

} // namespace
