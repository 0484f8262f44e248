// Locate on a whole-company catalog of 50,000 rows: one field exact, two
// fields exact and case-insensitive partial, each through the dataset's
// index against a linear scan of the same rows.

#include "benchmarks/dataset/GeneratedServer.h"
#include "benchmarks/support/RatioMain.h"

#include <QRandomGenerator>
#include <benchmark/benchmark.h>

using namespace dataset;
using benchsupport::GeneratedDataSet;
using benchsupport::GeneratedServer;

namespace {

constexpr int kRows = 50000;
const QString kCode = QStringLiteral("COD_TERC");
const QString kKind = QStringLiteral("IND_PROV");
const QString kName = QStringLiteral("NOM_TERC");

QByteArray nameOf(int row)
{
    static const char* const words[] = {"RODRIGUEZ", "MARTINEZ", "GOMEZ", "LOPEZ", "GARCIA", "PEREZ", "SANCHEZ", "DIAZ"};
    return QByteArray(words[row % 8]) + ' ' + QByteArray::number(row * 7919 % 100003);
}

struct Catalog {
    Catalog() : data(server)
    {
        server.columns = {{kCode, FieldType::Integer}, {kKind, FieldType::FixedChar, 1}, {kName, FieldType::FixedChar, 40}};
        server.rows = kRows;
        server.makeRow = [this](int row, CellView* cells) {
            name = nameOf(row);
            cells[0] = benchsupport::intCell(row / 2);
            cells[1] = benchsupport::textCell(row % 2 ? kinds[1] : kinds[0]);
            cells[2] = benchsupport::textCell(name);
        };
        data.Open();
    }

    GeneratedServer server;
    GeneratedDataSet data;
    QByteArray name;
    const QByteArray kinds[2] = {QByteArrayLiteral("A"), QByteArrayLiteral("P")};
};

Catalog& catalog()
{
    static Catalog shared;
    return shared;
}

// The searches, the same sequence for the index and the scan.
struct Search {
    int code;
    QString kind;
    QString prefix;
};

std::vector<Search> searches()
{
    QRandomGenerator random(11);
    std::vector<Search> list(4096);
    for (Search& search : list) {
        const int row = random.bounded(kRows);
        search = {row / 2, row % 2 ? QStringLiteral("P") : QStringLiteral("A"),
                  QString::fromLatin1(nameOf(row).left(9)).toLower()};
    }
    return list;
}

enum class Kind { ExactOne, ExactTwo, PartialInsensitive };

bool locate(Kind kind, const Search& search)
{
    DataSet& data = catalog().data;
    switch (kind) {
    case Kind::ExactOne:
        return data.Locate(kCode, search.code);
    case Kind::ExactTwo:
        return data.Locate(kCode + QLatin1Char(';') + kKind, QVariantList{search.code, search.kind});
    case Kind::PartialInsensitive:
        return data.Locate(kName, search.prefix, loCaseInsensitive | loPartialKey);
    }
    return false;
}

// The first row, in order, that matches: what Locate would do without an index.
int scan(Kind kind, const Search& search)
{
    DataSet& data = catalog().data;
    const Field& code = data.FieldByName(kCode);
    const Field& indicator = data.FieldByName(kKind);
    const Field& name = data.FieldByName(kName);
    for (int row = 0; row < data.RecordCount(); ++row) {
        const bool match =
            kind == Kind::PartialInsensitive
                ? data.RecordValue(row, name).toString().toCaseFolded().startsWith(search.prefix.toCaseFolded())
                : data.RecordValue(row, code).toInt() == search.code &&
                      (kind == Kind::ExactOne || data.RecordValue(row, indicator).toString() == search.kind);
        if (match)
            return row;
    }
    return -1;
}

void BM_Locate(benchmark::State& state)
{
    const Kind kind = Kind(state.range(0));
    const std::vector<Search> list = searches();
    locate(kind, list.front());   // the index is built once, as the first locate of a session builds it
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(locate(kind, list[i++ % list.size()]));
}
BENCHMARK(BM_Locate)->DenseRange(0, 2)->Iterations(1000000)->Unit(benchmark::kMicrosecond);

void BM_Scan(benchmark::State& state)
{
    const Kind kind = Kind(state.range(0));
    const std::vector<Search> list = searches();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(scan(kind, list[i++ % list.size()]));
}
BENCHMARK(BM_Scan)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

ZELVAR_RATIO("locate_exact_one_field_speedup_50k", "BM_Scan/0", "BM_Locate/0/iterations:1000000", ZELVAR_AT_LEAST, 50);
ZELVAR_RATIO("locate_exact_two_fields_speedup_50k", "BM_Scan/1", "BM_Locate/1/iterations:1000000", ZELVAR_AT_LEAST, 50);
ZELVAR_RATIO("locate_partial_insensitive_speedup_50k", "BM_Scan/2", "BM_Locate/2/iterations:1000000", ZELVAR_AT_LEAST,
             50);

} // namespace
