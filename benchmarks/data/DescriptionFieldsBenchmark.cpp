// The nine description fields of one movement, computed as the movement
// comes into view, over 100,000 movements of the large company, against
// one employee lookup made directly with SQLite's API, its statement
// prepared once: the eight searches in the catalog must add little to the
// one query the employee costs.

#include "benchmarks/data/BenchSession.h"
#include "benchmarks/data/CatalogDatabase.h"
#include "benchmarks/support/RatioMain.h"
#include "framework/kit/SClientDataSet.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kMovementsMeasured = 100000;

void BM_DescriptionFields(benchmark::State& state)
{
    benchdata::BenchSession session;
    session.reloadCatalog();
    SClientDataSet& movements = *session.dtm.QryNmDmovs;
    movements.SetSQL({QStringLiteral("SELECT * FROM NM_DMOVS WHERE COD_EMPR = %1").arg(benchdata::kCompany)});
    movements.Open();
    const int count = movements.RecordCount();
    for (auto _ : state) {
        if (movements.RecNo() == count)
            movements.First();
        else
            movements.Next();
    }
    if (movements.FieldByName(QStringLiteral("DtfNmbTerce")).AsString().isEmpty())
        state.SkipWithError("a movement of the benchmark shows no third party");
}

// The employee query as the data module sends it, prepared once, then bound
// and read for a different employee each time, each column as its type:
// the three texts as text, the employee's code as a number.
void BM_EmployeeLookupWithSqlite(benchmark::State& state)
{
    benchdata::BenchSession session;
    const QByteArray sql = session.dtm.QryBiEmple->CommandText().toUtf8();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(session.direct, sql.constData(), int(sql.size()), &statement, nullptr);
    int employee = 0;
    qint64 checksum = 0;
    for (auto _ : state) {
        sqlite3_bind_int(statement, 1, benchdata::kCompany);
        sqlite3_bind_double(statement, 2, 1000000.0 + employee);
        employee = (employee + 1) % benchdata::kEmployees;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            checksum += qint64(sqlite3_column_double(statement, 1));
            for (const int text : {0, 2, 3}) {
                sqlite3_column_text(statement, text);
                checksum += sqlite3_column_bytes(statement, text);
            }
        }
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    benchmark::DoNotOptimize(checksum);
}

BENCHMARK(BM_DescriptionFields)->Iterations(kMovementsMeasured)->UseRealTime();
BENCHMARK(BM_EmployeeLookupWithSqlite)->Iterations(kMovementsMeasured)->UseRealTime();

ZELVAR_RATIO("description_fields_vs_employee_lookup", "BM_DescriptionFields/iterations:100000/real_time",
             "BM_EmployeeLookupWithSqlite/iterations:100000/real_time", ZELVAR_AT_MOST, 2.0);

} // namespace
