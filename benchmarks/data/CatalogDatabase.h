#pragma once
// The database of the data module's benchmarks: one large company (7) with
// 50,000 third parties, 10,000 accounts, the other catalogs, 5,000
// employees with their contracts and 100,000 movements whose codes all have
// a name. Made once beside the binary and kept between runs.

#include <QString>

namespace benchdata {

inline const QString kUser = QStringLiteral("bench");
inline const QString kPassword = QStringLiteral("clave-bench");
inline constexpr int kCompany = 7;
inline constexpr int kThirdParties = 50000;
inline constexpr int kAccounts = 10000;
inline constexpr int kEmployees = 5000;
inline constexpr int kMovements = 100000;

QString catalogDatabase();

} // namespace benchdata
