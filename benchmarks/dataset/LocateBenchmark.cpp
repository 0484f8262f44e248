// Locate on a whole-company catalog of 50,000 rows: one field exact, two
// fields exact and case-insensitive partial, each through the dataset's
// index against a linear scan of the same values in plain typed arrays, and
// against a bare hash map (or sorted array, for the leading text) of the
// same keys.

#include "benchmarks/dataset/GeneratedServer.h"
#include "benchmarks/support/RatioMain.h"
#include "platform/dataset/KeyLocator.h"

#include <QRandomGenerator>
#include <algorithm>
#include <bit>
#include <benchmark/benchmark.h>
#include <unordered_map>
#include <utility>
#include <vector>

using namespace dataset;
using benchsupport::GeneratedDataSet;
using benchsupport::GeneratedServer;

namespace {

constexpr int kRows = 50000;
const QString kCode = QStringLiteral("COD_TERC");
const QString kKind = QStringLiteral("IND_PROV");
const QString kName = QStringLiteral("NOM_TERC");
const QString kCodeAndKind = kCode + QLatin1Char(';') + kKind;   // as callers write it, once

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

// Exact searches go through locators prepared once, as the description
// fields search their catalogs.
bool locate(Kind kind, const Search& search)
{
    DataSet& data = catalog().data;
    static KeyLocator byCode(data, kCode);
    static KeyLocator byCodeAndKind(data, kCodeAndKind);
    switch (kind) {
    case Kind::ExactOne:
        return byCode.Locate({search.code});
    case Kind::ExactTwo:
        return byCodeAndKind.Locate({search.code, search.kind});
    case Kind::PartialInsensitive:
        return data.Locate(kName, search.prefix, loCaseInsensitive | loPartialKey);
    }
    return false;
}

// The catalog's values in plain typed arrays, as a program without the
// dataset would hold them.
struct PlainCatalog {
    PlainCatalog()
    {
        DataSet& data = catalog().data;
        const Field& code = data.FieldByName(kCode);
        const Field& indicator = data.FieldByName(kKind);
        const Field& name = data.FieldByName(kName);
        for (int row = 0; row < data.RecordCount(); ++row) {
            codes.push_back(data.RecordValue(row, code).toInt());
            kinds.push_back(data.RecordValue(row, indicator).toString());
            names.push_back(data.RecordValue(row, name).toString());
        }
    }
    std::vector<int> codes;
    std::vector<QString> kinds;
    std::vector<QString> names;
};

const PlainCatalog& plain()
{
    static const PlainCatalog shared;
    return shared;
}

// The first row, in order, that matches: what Locate would do without an
// index. The searched text is folded once, before the loop.
int scan(Kind kind, const Search& search, const QString& foldedPrefix)
{
    const PlainCatalog& rows = plain();
    const int count = int(rows.codes.size());
    switch (kind) {
    case Kind::ExactOne:
        for (int row = 0; row < count; ++row)
            if (rows.codes[size_t(row)] == search.code)
                return row;
        break;
    case Kind::ExactTwo:
        for (int row = 0; row < count; ++row)
            if (rows.codes[size_t(row)] == search.code && rows.kinds[size_t(row)] == search.kind)
                return row;
        break;
    case Kind::PartialInsensitive:
        for (int row = 0; row < count; ++row)
            if (rows.names[size_t(row)].startsWith(foldedPrefix, Qt::CaseInsensitive))
                return row;
        break;
    }
    return -1;
}

// The same keys in a bare hash map (the first row of each key) or, for the
// leading text, a sorted array of the folded names searched by bisection
// for the range of names that begin with the text, and a sparse table of
// the least row over ranges of that array, which gives the range's first
// row (the row a scan finds) in one step.
struct KeyLookup {
    KeyLookup()
    {
        const PlainCatalog& rows = plain();
        for (int row = int(rows.codes.size()) - 1; row >= 0; --row) {
            byCode[rows.codes[size_t(row)]] = row;
            byCodeAndKind[qint64(rows.codes[size_t(row)]) * 65536 + rows.kinds[size_t(row)].at(0).unicode()] = row;
        }
        for (int row = 0; row < int(rows.names.size()); ++row)
            byName.emplace_back(rows.names[size_t(row)].toCaseFolded(), row);
        std::stable_sort(byName.begin(), byName.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        firstRows.emplace_back();
        for (const auto& entry : byName)
            firstRows.back().push_back(entry.second);
        for (size_t width = 2; width <= byName.size(); width *= 2) {
            const std::vector<int>& half = firstRows.back();
            std::vector<int> level(byName.size() - width + 1);
            for (size_t i = 0; i < level.size(); ++i)
                level[i] = std::min(half[i], half[i + width / 2]);
            firstRows.push_back(std::move(level));
        }
    }
    // The least row of byName[from, to).
    int firstRow(size_t from, size_t to) const
    {
        const int level = std::bit_width(to - from) - 1;
        return std::min(firstRows[size_t(level)][from], firstRows[size_t(level)][to - (size_t(1) << level)]);
    }
    int find(Kind kind, const Search& search, const QString& foldedPrefix) const
    {
        switch (kind) {
        case Kind::ExactOne: {
            const auto found = byCode.find(search.code);
            return found == byCode.end() ? -1 : found->second;
        }
        case Kind::ExactTwo: {
            const auto found = byCodeAndKind.find(qint64(search.code) * 65536 + search.kind.at(0).unicode());
            return found == byCodeAndKind.end() ? -1 : found->second;
        }
        case Kind::PartialInsensitive: {
            const auto low = std::lower_bound(byName.begin(), byName.end(), foldedPrefix,
                                              [](const auto& entry, const QString& key) { return entry.first < key; });
            const auto high = std::partition_point(low, byName.end(),
                                                   [&](const auto& entry) { return entry.first.startsWith(foldedPrefix); });
            return low == high ? -1 : firstRow(size_t(low - byName.begin()), size_t(high - byName.begin()));
        }
        }
        return -1;
    }
    std::unordered_map<int, int> byCode;
    std::unordered_map<qint64, int> byCodeAndKind;
    std::vector<std::pair<QString, int>> byName;
    std::vector<std::vector<int>> firstRows;   // level k: the least row of each 2^k entries
};

const KeyLookup& keyLookup()
{
    static const KeyLookup shared;
    return shared;
}

// Every side must find the same row for every search, or the times compare
// different work.
bool sameRows(Kind kind, const std::vector<Search>& list)
{
    for (const Search& search : list) {
        const int scanned = scan(kind, search, search.prefix.toCaseFolded());
        const int looked = keyLookup().find(kind, search, search.prefix.toCaseFolded());
        const int located = locate(kind, search) ? catalog().data.RecNo() - 1 : -1;
        if (scanned != looked || scanned != located)
            return false;
    }
    return true;
}

void BM_Locate(benchmark::State& state)
{
    const Kind kind = Kind(state.range(0));
    const std::vector<Search> list = searches();
    locate(kind, list.front());   // the index is built once, as the first locate of a session builds it
    static bool checked[3] = {};
    if (!std::exchange(checked[int(kind)], true) && !sameRows(kind, list))
        state.SkipWithError("the locate and the plain lookups found different rows");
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
    for (auto _ : state) {
        const Search& search = list[i++ % list.size()];
        benchmark::DoNotOptimize(scan(kind, search, search.prefix.toCaseFolded()));
    }
}
BENCHMARK(BM_Scan)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_KeyLookup(benchmark::State& state)
{
    const Kind kind = Kind(state.range(0));
    const std::vector<Search> list = searches();
    const KeyLookup& lookup = keyLookup();
    size_t i = 0;
    for (auto _ : state) {
        const Search& search = list[i++ % list.size()];
        benchmark::DoNotOptimize(lookup.find(kind, search, kind == Kind::PartialInsensitive ? search.prefix.toCaseFolded() : QString()));
    }
}
BENCHMARK(BM_KeyLookup)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

ZELVAR_RATIO("locate_exact_one_field_speedup_50k", "BM_Scan/0", "BM_Locate/0/iterations:1000000", ZELVAR_AT_LEAST, 20);
ZELVAR_RATIO("locate_exact_two_fields_speedup_50k", "BM_Scan/1", "BM_Locate/1/iterations:1000000", ZELVAR_AT_LEAST, 20);
ZELVAR_RATIO("locate_partial_insensitive_speedup_50k", "BM_Scan/2", "BM_Locate/2/iterations:1000000", ZELVAR_AT_LEAST,
             20);
ZELVAR_RATIO("locate_exact_one_field_vs_hash_map_50k", "BM_Locate/0/iterations:1000000", "BM_KeyLookup/0", ZELVAR_AT_MOST, 3);
ZELVAR_RATIO("locate_exact_two_fields_vs_hash_map_50k", "BM_Locate/1/iterations:1000000", "BM_KeyLookup/1", ZELVAR_AT_MOST, 3);
ZELVAR_RATIO("locate_partial_insensitive_vs_sorted_array_50k", "BM_Locate/2/iterations:1000000", "BM_KeyLookup/2",
             ZELVAR_AT_MOST, 3);

} // namespace
