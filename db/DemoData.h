#pragma once
// Deterministic demo data: three companies (3 with REL_CCOS "S", 5 without
// an NM_PARIC row, 7 with "N"), their catalogs, trees, third parties,
// employees with one or two contracts, related programs, and movements of
// every type, nature and state. The same arguments give the same rows.

#include <QList>
#include <functional>

namespace db {

class DatabaseWriter;

inline const QList<int> kDemoCompanies{3, 5, 7};

using Progress = std::function<void(qint64 done, qint64 total)>;

void writeDemoCatalogs(DatabaseWriter& writer);
// `company` 0 spreads the movements over the demo companies; one of their
// codes gives that company every movement.
void writeDemoMovements(DatabaseWriter& writer, qint64 count, const Progress& progress, int company = 0);

} // namespace db
