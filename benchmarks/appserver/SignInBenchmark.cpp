// A clerk's sign-in on a SQLite file of 1M movements, everything the server
// does before the first screen can ask for rows (opening the file, checking
// it, the password and the grants), against the password check alone, the
// deliberately slow part no sign-in can skip.
#include "benchmarks/appserver/BenchDatabases.h"
#include "benchmarks/support/RatioMain.h"
#include "platform/appserver/PasswordHash.h"
#include "platform/appserver/ServerFactory.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr qint64 kMovements = 1000000;

QByteArray storedHash(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT USU_CLAV FROM GN_USUAR WHERE USU_CODI = ?1", -1, &stmt, nullptr);
    const QByteArray user = benchdb::kUser.toUtf8();
    sqlite3_bind_text(stmt, 1, user.constData(), int(user.size()), SQLITE_TRANSIENT);
    const QByteArray hash = sqlite3_step(stmt) == SQLITE_ROW
        ? QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)))
        : QByteArray();
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return hash;
}

void BM_SqliteSignIn(benchmark::State& state)
{
    appserver::ConnectParams params;
    params.server = benchdb::sqliteTarget(kMovements);
    params.user = benchdb::kUser;
    params.password = benchdb::kPassword;
    for (auto _ : state) {
        auto server = appserver::openAppServer(params);
        benchmark::DoNotOptimize(server.get());
        // The session closes outside the timed part.
        state.PauseTiming();
        server.reset();
        state.ResumeTiming();
    }
}

void BM_PasswordCheck(benchmark::State& state)
{
    const QByteArray hash = storedHash(benchdb::sqliteTarget(kMovements));
    bool verified = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(verified = appserver::verifyPassword(hash, benchdb::kPassword));
    if (!verified)
        state.SkipWithError("the stored hash did not verify the password");
}

BENCHMARK(BM_SqliteSignIn)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasswordCheck)->Iterations(10)->Unit(benchmark::kMillisecond);

ZELVAR_RATIO("appserver_sqlite_sign_in_1m", "BM_SqliteSignIn/iterations:10", "BM_PasswordCheck/iterations:10",
             ZELVAR_AT_MOST, 1.2);

} // namespace
