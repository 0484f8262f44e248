#pragma once
// The data module of the benchmarks on the large company: its datasets on
// one connection, the catalog reloaded as a company switch does, and the
// backend's own handle on the same file for the baselines.

#include "data/DtmNmDmovs.h"
#include "framework/kit/SDCOMConnection.h"
#include "framework/norma/DtmGnLibre.h"

#include <sqlite3.h>

namespace benchdata {

class BenchSession {
public:
    BenchSession();
    ~BenchSession();

    void reloadCatalog();

    SDCOMConnection connection;
    TDtmNmDmovs dtm;
    TDtmGnLibre libre;
    sqlite3* direct = nullptr;   // read-only, as the server's own reads
};

} // namespace benchdata
