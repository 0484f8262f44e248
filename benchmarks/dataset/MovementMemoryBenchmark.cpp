// Memory and load time of the movement record in a dataset: rows of the 27
// movement columns, as a backend streams them, loaded into a dataset; the
// bytes the heap holds per field value beyond the texts' own bytes, and the
// load time against keeping a QVariant per cell.

#include "benchmarks/dataset/GeneratedServer.h"
#include "benchmarks/support/HeapInUse.h"
#include "benchmarks/support/RatioMain.h"

#include <benchmark/benchmark.h>

using namespace dataset;
using benchsupport::GeneratedDataSet;
using benchsupport::GeneratedServer;

namespace {

// One column as the server declares it; size is the text width, and 0 for numbers and dates.
struct Column {
    const char* name;
    FieldType type;
    int size;
};

// The order matters: MovementRows addresses the two dates by position, 1 and 6, so a column added
// before them shifts those indexes.
const Column kMovement[] = {
    {"ACT_USUA", FieldType::FixedChar, 8},  {"ACT_HORA", FieldType::DateTime, 0}, {"ACT_ESTA", FieldType::FixedChar, 1},
    {"COD_EMPR", FieldType::SmallInt, 0},   {"COD_EMPL", FieldType::Float, 0},    {"NRO_CONT", FieldType::FixedChar, 12},
    {"FEC_PROC", FieldType::DateTime, 0},   {"COD_CONC", FieldType::SmallInt, 0}, {"CUE_CODI", FieldType::FixedChar, 16},
    {"COD_CCOS", FieldType::FixedChar, 16}, {"ARB_SUCU", FieldType::Integer, 0},  {"ARB_CSUC", FieldType::FixedChar, 15},
    {"ARB_PROY", FieldType::Integer, 0},    {"ARB_CPRO", FieldType::FixedChar, 15}, {"ARB_AREA", FieldType::Integer, 0},
    {"ARB_CARE", FieldType::FixedChar, 15}, {"TIP_APLI", FieldType::FixedChar, 2}, {"COD_TERC", FieldType::Float, 0},
    {"VAL_TRAN", FieldType::Float, 0},      {"NAT_TRAN", FieldType::FixedChar, 1}, {"MOV_DESC", FieldType::FixedChar, 40},
    {"MOV_REFE", FieldType::String, 15},    {"PRO_NECH", FieldType::Float, 0},    {"EST_MOVI", FieldType::FixedChar, 1},
    {"EMP_CODI", FieldType::SmallInt, 0},   {"VAL_BASE", FieldType::Float, 0},    {"TER_CODA", FieldType::FixedChar, 40},
};
constexpr int kColumns = int(std::size(kMovement));

// Texts as a backend returns them: a column's text at its full width.
struct MovementRows {
    // The row maker captures this and its text cells point into texts, so the object must stay in
    // place while rows are read.
    MovementRows()
    {
        for (const Column& column : kMovement) {
            server.columns.append(ColumnDesc{QString::fromLatin1(column.name), column.type, column.size});
            // Numeric columns get an empty entry too, which keeps texts and kMovement on the same
            // index.
            texts.append(QByteArray(column.size, 'X'));
        }
        // Dates have size 0 and would otherwise stay empty.
        texts[1] = texts[6] = QByteArrayLiteral("2024-05-17 10:20:30");
        server.makeRow = [this](int row, CellView* cells) {
            for (int c = 0; c < kColumns; ++c) {
                switch (kMovement[c].type) {
                case FieldType::SmallInt:
                case FieldType::Integer:
                    // The modulo keeps values between 0 and 29999, inside a 16-bit integer, even
                    // at a million rows.
                    cells[c] = benchsupport::intCell(row % 30000);
                    break;
                case FieldType::Float:
                    cells[c] = benchsupport::floatCell(row * 1.5);
                    break;
                // Dates land here with the texts, so they are streamed as text.
                default:
                    cells[c] = benchsupport::textCell(texts[c]);
                }
            }
        };
    }
    // Adds up to 197 bytes for the 14 text columns. Dates are left out, so whatever the dataset
    // keeps for them counts as overhead.
    qint64 textBytesPerRow() const
    {
        qint64 bytes = 0;
        for (int c = 0; c < kColumns; ++c)
            if (kMovement[c].type == FieldType::FixedChar || kMovement[c].type == FieldType::String)
                bytes += texts[c].size();
        return bytes;
    }

    GeneratedServer server;
    QList<QByteArray> texts;
};

void BM_LoadMovements(benchmark::State& state)
{
    MovementRows rows;
    rows.server.rows = int(state.range(0));
    double bytesPerValue = 0;
    for (auto _ : state) {
        GeneratedDataSet data(rows.server);
        // Taken after the dataset is constructed, so only what Open leaves allocated is counted.
        const qint64 before = benchsupport::heapInUse();
        data.Open();
        // With a million rows, 197,000,000 text bytes are taken off, and the rest is divided by
        // 27,000,000 values.
        const qint64 held = benchsupport::heapInUse() - before - rows.textBytesPerRow() * rows.server.rows;
        bytesPerValue = double(held) / (double(rows.server.rows) * kColumns);
        benchmark::DoNotOptimize(data.RecordCount());
    }
    // Each iteration overwrites the figure, so the last one is reported.
    state.counters["bytesPerValue"] = bytesPerValue;
}
// The iteration count becomes part of the benchmark's name, which the ratio below must repeat
// exactly.
BENCHMARK(BM_LoadMovements)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMovements)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same cells kept the plain way, a QVariant per cell with a QString per
// text: what the row buffers and the text arena are measured against.
void BM_StoreAsVariants(benchmark::State& state)
{
    // The same generator feeds both sides, so the cost of making the cells is in both times.
    MovementRows rows;
    rows.server.rows = int(state.range(0));
    struct Keep : RowSink {
        std::vector<QVariant> cells;
        void columns(const QList<ColumnDesc>&) override {}
        void row(const CellView* row, int count) override
        {
            for (int c = 0; c < count; ++c) {
                switch (row[c].kind) {
                case CellView::Kind::Int:
                    cells.emplace_back(qint64(row[c].integer));
                    break;
                case CellView::Kind::Float:
                    cells.emplace_back(row[c].number);
                    break;
                default:
                    // The cell only points at the server's bytes, so the text is copied here;
                    // dates are kept as strings too.
                    cells.emplace_back(QString::fromUtf8(row[c].data, row[c].size));
                }
            }
        }
    };
    for (auto _ : state) {
        Keep keep;
        rows.server.getRecords({}, {}, {}, keep);
        benchmark::DoNotOptimize(keep.cells.data());
    }
}
BENCHMARK(BM_StoreAsVariants)->Arg(100000)->Unit(benchmark::kMillisecond);

// The limit of 64 bytes allows about 1.7 GB beyond the texts for the 27,000,000 values.
ZELVAR_RATIO("dataset_bytes_per_value_1M_movements", "BM_LoadMovements/1000000/iterations:1@bytesPerValue", "",
             ZELVAR_AT_MOST, 64);
ZELVAR_RATIO("dataset_load_vs_variant_per_cell_100k_movements", "BM_LoadMovements/100000",
             "BM_StoreAsVariants/100000", ZELVAR_AT_MOST, 0.5);

} // namespace
