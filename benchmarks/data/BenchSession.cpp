/*
 * Gives a benchmark its datasets and a raw SQLite handle over the same database file, so the two
 * ways of reading can be timed on identical rows.
 */
#include "benchmarks/data/BenchSession.h"

#include "benchmarks/data/CatalogDatabase.h"
#include "framework/kit/SClientDataSet.h"
#include "framework/norma/Application.h"

#include <stdexcept>

namespace benchdata {

BenchSession::BenchSession()
{
    const QString path = catalogDatabase();
    connection.Open({}, {}, path, kUser, kPassword);
    for (SClientDataSet* dataSet : dtm.DataSets())
        dataSet->RemoteServer = &connection;
    // The read-only flag never creates a file, so this needs the path catalogDatabase() has
    // already built.
    if (sqlite3_open_v2(path.toUtf8().constData(), &direct, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK)
        throw std::runtime_error("no se pudo abrir la base de datos de las pruebas de rendimiento");
    Application->Tag = kCompany;
}

BenchSession::~BenchSession()
{
    sqlite3_close(direct);
}

void BenchSession::reloadCatalog()
{
    for (SClientDataSet* catalog : dtm.LookupCatalog())
        libre.ReConsultar(*catalog, {kCompany});
}

} // namespace benchdata
