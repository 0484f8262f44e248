// RowStore: every type comes back as it was loaded or written, nulls stay
// apart from empty texts, cells that do not fit their column are refused,
// and texts cost their bytes plus about one slot.

#include "platform/dataset/RowStore.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <array>
#include <numeric>

using namespace dataset;

namespace {

CellView text(QByteArrayView bytes)
{
    return CellView{CellView::Kind::Text, 0, 0, bytes.data(), bytes.size()};
}
CellView integer(qint64 value)
{
    return CellView{CellView::Kind::Int, value, 0, nullptr, 0};
}
CellView number(double value)
{
    return CellView{CellView::Kind::Float, 0, value, nullptr, 0};
}

// Appends a row whose column c takes cells[c] (null past the last cell), as
// a backend row is loaded; answers appendRow's refused column or -1.
int appendCells(RowStore& store, const std::vector<CellView>& cells)
{
    std::vector<int> source(size_t(store.columnCount()));
    std::iota(source.begin(), source.end(), 0);
    return store.appendRow(cells.data(), int(cells.size()), source.data());
}

TEST(RowStoreTest, LoadedCellsReadBackAsTheColumnType)
{
    RowStore store({FieldType::FixedChar, FieldType::SmallInt, FieldType::Float, FieldType::DateTime,
                    FieldType::String, FieldType::Integer});
    const QByteArray name = QByteArrayLiteral("Núñez");
    const QByteArray date = QByteArrayLiteral("2024-02-29 13:45:10");
    const QByteArray empty;
    ASSERT_EQ(appendCells(store, {text(name), integer(-7), integer(3), text(date), text(empty), number(41.6)}), -1);
    const int row = 0;
    EXPECT_EQ(store.value(row, 0), QVariant(QStringLiteral("Núñez")));
    EXPECT_EQ(store.value(row, 1), QVariant(-7));
    EXPECT_EQ(store.value(row, 2), QVariant(3.0));
    EXPECT_EQ(store.value(row, 3), QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10))));
    EXPECT_FALSE(store.isNull(row, 4));
    EXPECT_EQ(store.value(row, 4), QVariant(QString()));
    EXPECT_EQ(store.value(row, 5), QVariant(42));

    const int blank = store.appendRow();
    for (int column = 0; column < store.columnCount(); ++column)
        EXPECT_TRUE(store.value(blank, column).isNull());
}

TEST(RowStoreTest, ARowOfCellsIsLoadedInOnePassThroughItsSourceColumns)
{
    // 70 columns, so that the null bits take two words; column c reads cell
    // source[c], which skips, reorders and points past the cells.
    constexpr int kColumns = 70;
    std::vector<FieldType> types(kColumns, FieldType::Integer);
    types[1] = FieldType::String;
    types[65] = FieldType::DateTime;
    types[66] = FieldType::FixedChar;
    types[69] = FieldType::Float;
    RowStore store(types);
    const QByteArray name = QByteArrayLiteral("Peña");
    const QByteArray date = QByteArrayLiteral("2024-02-29 13:45:10");
    std::vector<CellView> cells(kColumns);
    std::vector<int> source(kColumns);
    for (int c = 0; c < kColumns; ++c) {
        cells[size_t(c)] = integer(c * 10);
        source[size_t(c)] = kColumns - 1 - c;
    }
    cells[size_t(kColumns - 2)] = text(name);          // column 1
    cells[4] = text(date);                               // column 65
    cells[3] = integer(12);                              // column 66, a number into a text
    cells[0] = number(2.5);                              // column 69
    cells[size_t(kColumns - 3)] = CellView{};            // column 2, null
    source[5] = -1;                                      // column 5, no cell
    source[64] = kColumns;                               // column 64, past the cells

    ASSERT_EQ(store.appendRow(cells.data(), kColumns, source.data()), -1);
    EXPECT_EQ(store.value(0, 0), QVariant((kColumns - 1) * 10));
    EXPECT_EQ(store.value(0, 1), QVariant(QStringLiteral("Peña")));
    EXPECT_EQ(store.value(0, 65), QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10))));
    EXPECT_EQ(store.value(0, 66), QVariant(QStringLiteral("12")));
    EXPECT_EQ(store.value(0, 69), QVariant(2.5));
    EXPECT_EQ(store.value(0, 63), QVariant(6 * 10));
    for (const int column : {2, 5, 64})
        EXPECT_TRUE(store.isNull(0, column)) << "column " << column;

    // A cell that does not fit its column: the first such column is
    // answered, the row is kept with it null and the rest loaded.
    cells[size_t(kColumns - 1)] = text("doce");          // column 0
    cells[size_t(kColumns - 8)] = text("siete");         // column 7
    cells[4] = integer(5);                               // column 65, a number into a date
    ASSERT_EQ(store.appendRow(cells.data(), kColumns, source.data()), 0);
    EXPECT_EQ(store.rowCount(), 2);
    for (const int column : {0, 7, 65})
        EXPECT_TRUE(store.isNull(1, column)) << "column " << column;
    EXPECT_EQ(store.value(1, 1), QVariant(QStringLiteral("Peña")));
    EXPECT_EQ(store.value(1, 8), QVariant((kColumns - 9) * 10));
    EXPECT_FALSE(store.isNull(0, 0)) << "the earlier row keeps its values";
}

TEST(RowStoreTest, DatesAreReadByTheGregorianCalendarsRules)
{
    // Each text is a date (and time) when Qt's own calendar says it is one,
    // and then reads back as the QDateTime Qt makes of its parts.
    struct Case {
        const char* text;
        int year, month, day, hour, minute, second, millis;
    };
    const Case cases[] = {
        {"0001-01-01", 1, 1, 1, 0, 0, 0, 0},
        {"0000-06-15", 0, 6, 15, 0, 0, 0, 0},
        {"1899-12-30 00:00:00", 1899, 12, 30, 0, 0, 0, 0},
        {"1900-02-29", 1900, 2, 29, 0, 0, 0, 0},
        {"1969-12-31T23:59:59.999", 1969, 12, 31, 23, 59, 59, 999},
        {"1970-01-01", 1970, 1, 1, 0, 0, 0, 0},
        {"2000-02-29 12:00", 2000, 2, 29, 12, 0, 0, 0},
        {"2023-02-29", 2023, 2, 29, 0, 0, 0, 0},
        {"2024-04-31", 2024, 4, 31, 0, 0, 0, 0},
        {"2024-12-31 24:00:00", 2024, 12, 31, 24, 0, 0, 0},
        {"2024-13-01", 2024, 13, 1, 0, 0, 0, 0},
        {"2024-06-00", 2024, 6, 0, 0, 0, 0, 0},
        {"2100-02-29", 2100, 2, 29, 0, 0, 0, 0},
        {"2400-02-29 08:30:15.5", 2400, 2, 29, 8, 30, 15, 500},
        {"2400-03-01 08:30:15.05", 2400, 3, 1, 8, 30, 15, 50},
        {"9999-12-31 23:59:60", 9999, 12, 31, 23, 59, 60, 0},
        {"9999-12-31 23:59:59", 9999, 12, 31, 23, 59, 59, 0},
        {"2023-02-29 10:00:00", 2023, 2, 29, 10, 0, 0, 0},
        {"2024-06-15T08:05:09", 2024, 6, 15, 8, 5, 9, 0},
        {" 2024-06-15 08:05:09 ", 2024, 6, 15, 8, 5, 9, 0},
        {"2024-06-15 08:61:09", 2024, 6, 15, 8, 61, 9, 0},
        // Not digits where digits go: month 0 stands for "never a date".
        {"2024-0x-15 08:05:09", 2024, 0, 15, 8, 5, 9, 0},
        {"2024-06-15 08:05:0:", 2024, 0, 15, 8, 5, 9, 0},
        {"2024/06/15 08:05:09", 2024, 0, 15, 8, 5, 9, 0},
        {"2024-06-15 08-05-09", 2024, 0, 15, 8, 5, 9, 0},
        {"2024-06-1\xc3\xb1 08:05:09", 2024, 0, 15, 8, 5, 9, 0},
    };
    RowStore store({FieldType::DateTime});
    for (const Case& c : cases) {
        const int row = store.rowCount();
        const bool valid = QDate::isValid(c.year, c.month, c.day) && QTime::isValid(c.hour, c.minute, c.second, c.millis);
        ASSERT_EQ(appendCells(store, {text(c.text)}), valid ? -1 : 0) << c.text;
        if (valid) {
            EXPECT_EQ(store.value(row, 0),
                      QVariant(QDateTime(QDate(c.year, c.month, c.day), QTime(c.hour, c.minute, c.second, c.millis))))
                << c.text;
        } else {
            EXPECT_TRUE(store.isNull(row, 0)) << c.text;
        }
    }
}

TEST(RowStoreTest, TextsOfEverySizeReadBackOverManyRowsAndBlocks)
{
    // Rows and texts enough to fill many of the store's blocks: texts of
    // every length up to 40 (kept in their slot up to 7 bytes, in the
    // arena beyond), some longer than the arena's first block, accents and
    // empty texts among them; each read back by value and by its bytes.
    RowStore store({FieldType::String, FieldType::Integer, FieldType::Blob});
    const auto textOf = [](int row) {
        const int length = row % 97 == 0 ? 5000 + row : row % 41;
        QByteArray text;
        for (int i = 0; text.size() < length; ++i)
            text += (row + i) % 11 == 0 ? QByteArrayLiteral("ñ") : QByteArray(1, char('a' + (row + i) % 26));
        return text.left(length);
    };
    constexpr int kRows = 5000;
    const int source[] = {0, 1, 2};
    for (int row = 0; row < kRows; ++row) {
        const QByteArray text = textOf(row);
        const QByteArray blob = QByteArray::number(row).repeated(row % 5);
        const CellView cells[] = {CellView{CellView::Kind::Text, 0, 0, text.constData(), text.size()}, integer(row),
                                  CellView{CellView::Kind::Blob, 0, 0, blob.constData(), blob.size()}};
        ASSERT_EQ(store.appendRow(cells, 3, source), -1);
    }
    ASSERT_EQ(store.rowCount(), kRows);
    for (int row = 0; row < kRows; ++row) {
        const QByteArray text = textOf(row);
        ASSERT_EQ(store.bytes(row, 0), QByteArrayView(text)) << "row " << row;
        ASSERT_EQ(store.value(row, 0), QVariant(QString::fromUtf8(text))) << "row " << row;
        ASSERT_FALSE(store.value(row, 0).toString().isNull()) << "an empty text is not null, row " << row;
        ASSERT_EQ(store.value(row, 1), QVariant(row));
        ASSERT_EQ(store.value(row, 2), QVariant(QByteArray::number(row).repeated(row % 5))) << "row " << row;
    }
    store.setValue(3, 0, QStringLiteral("corto"));
    store.setValue(4, 0, QStringLiteral("uno bastante más largo"));
    EXPECT_EQ(store.value(3, 0), QVariant(QStringLiteral("corto")));
    EXPECT_EQ(store.value(4, 0), QVariant(QStringLiteral("uno bastante más largo")));
    EXPECT_EQ(store.bytes(kRows - 1, 0), QByteArrayView(textOf(kRows - 1))) << "later rows keep their texts";

    // Cleared, the store takes new rows in the blocks it kept.
    store.clear();
    const QByteArray again = QByteArrayLiteral("otra vez, en el primer bloque");
    const CellView cells[] = {text(again), integer(7), CellView{}};
    ASSERT_EQ(store.appendRow(cells, 3, source), -1);
    EXPECT_EQ(store.rowCount(), 1);
    EXPECT_EQ(store.value(0, 0), QVariant(QString::fromUtf8(again)));
    EXPECT_TRUE(store.isNull(0, 2));
}

TEST(RowStoreTest, CellsThatDoNotFitAreRefused)
{
    // Each row holds the cells given (the other columns null); the first
    // column refused is answered, and a refused cell leaves its column null.
    struct Case {
        std::vector<CellView> cells;
        int refused;
        std::array<QVariant, 3> values;
    };
    const Case cases[] = {
        {{text("12x")}, 0, {}},
        {{CellView{}, text("ayer")}, 1, {}},
        {{CellView{}, integer(5)}, 1, {}},
        {{CellView{}, CellView{}, text("uno")}, 2, {}},
        {{text(" 12 ")}, -1, {QVariant(12)}},
        {{text(" 12 "), text("ayer"), text("uno")}, 1, {QVariant(12)}},
        {{text("12x"), CellView{}, text(" 2.5 ")}, 0, {QVariant(), QVariant(), QVariant(2.5)}},
    };
    RowStore store({FieldType::Integer, FieldType::DateTime, FieldType::Float});
    for (const Case& c : cases) {
        const int row = store.rowCount();
        EXPECT_EQ(appendCells(store, c.cells), c.refused) << "row " << row;
        for (int column = 0; column < store.columnCount(); ++column)
            EXPECT_EQ(store.value(row, column), c.values[size_t(column)]) << "row " << row << ", column " << column;
    }
}

TEST(RowStoreTest, WrittenValuesReplaceAndNullsClear)
{
    RowStore store({FieldType::String, FieldType::DateTime, FieldType::Blob});
    const int first = store.appendRow();
    const int second = store.appendRow();
    store.setValue(first, 0, QStringLiteral("uno"));
    store.setValue(second, 0, QStringLiteral("dos"));
    store.setValue(first, 0, QStringLiteral("otro más largo"));
    store.setValue(first, 1, QDateTime(QDate(2023, 3, 26), QTime(2, 30)));
    store.setValue(first, 2, QByteArray("\x00\x01", 2));
    EXPECT_EQ(store.value(first, 0), QVariant(QStringLiteral("otro más largo")));
    EXPECT_EQ(store.value(second, 0), QVariant(QStringLiteral("dos")));
    EXPECT_EQ(store.value(first, 1).toDateTime().time(), QTime(2, 30)) << "wall-clock time is kept as is";
    EXPECT_EQ(store.value(first, 2).toByteArray(), QByteArray("\x00\x01", 2));
    store.setValue(first, 0, QVariant());
    EXPECT_TRUE(store.isNull(first, 0));
}

TEST(RowStoreTest, ADeltaCarriesTheStoredWallClockAndWideIntegers)
{
    const std::vector<FieldType> types{FieldType::DateTime, FieldType::SmallInt, FieldType::String};
    RowStore store(types);
    ASSERT_EQ(appendCells(store, {text("2024-02-29 13:45:10"), integer(-7), text("uno")}), -1);
    const int row = 0;
    const QDateTime sent = store.deltaValue(row, 0).toDateTime();
    EXPECT_EQ(sent.date(), QDate(2024, 2, 29));
    EXPECT_EQ(sent.time(), QTime(13, 45, 10));
    EXPECT_EQ(store.deltaValue(row, 1), QVariant(qint64(-7)));
    EXPECT_EQ(store.deltaValue(row, 2), QVariant(QStringLiteral("uno")));
    for (int column = 0; column < store.columnCount(); ++column)
        EXPECT_EQ(deltaForm(types[size_t(column)], store.value(row, column)), store.deltaValue(row, column))
            << "a value read and one passed through travel alike, column " << column;

    store.setValue(row, 0, QDateTime(QDate(2023, 3, 26), QTime(2, 30)));
    EXPECT_EQ(store.deltaValue(row, 0).toDateTime().time(), QTime(2, 30)) << "no time-zone rule moves a sent value";
    EXPECT_TRUE(store.deltaValue(store.appendRow(), 0).isNull());
}

TEST(RowStoreTest, AValueCostsOneSlotBesidesItsText)
{
    const int rows = 1000;
    RowStore store({FieldType::String, FieldType::Integer});
    const QByteArray name = QByteArrayLiteral("ABCDEFGHIJ");
    for (int i = 0; i < rows; ++i)
        ASSERT_EQ(appendCells(store, {text(name), integer(i)}), -1);
    EXPECT_EQ(store.textBytes(), rows * name.size());
    const double perValue = double(store.bytesUsed() - store.textBytes()) / (2.0 * rows);
    EXPECT_LE(perValue, 32.0) << "a slot, the null bits and the slack of a growing buffer";
}

} // namespace
