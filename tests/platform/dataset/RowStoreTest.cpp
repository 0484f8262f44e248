// RowStore: every type comes back as it was loaded or written, nulls stay
// apart from empty texts, cells that do not fit their column are refused,
// and texts cost their bytes plus about one slot.

#include "platform/dataset/RowStore.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace dataset;

namespace {

CellView text(const QByteArray& bytes)
{
    return CellView{CellView::Kind::Text, 0, 0, bytes.constData(), bytes.size()};
}
CellView integer(qint64 value)
{
    return CellView{CellView::Kind::Int, value, 0, nullptr, 0};
}
CellView number(double value)
{
    return CellView{CellView::Kind::Float, 0, value, nullptr, 0};
}

TEST(RowStoreTest, LoadedCellsReadBackAsTheColumnType)
{
    RowStore store({FieldType::FixedChar, FieldType::SmallInt, FieldType::Float, FieldType::DateTime,
                    FieldType::String, FieldType::Integer});
    const QByteArray name = QByteArrayLiteral("Núñez");
    const QByteArray date = QByteArrayLiteral("2024-02-29 13:45:10");
    const QByteArray empty;
    const int row = store.appendRow();
    ASSERT_TRUE(store.load(row, 0, text(name)));
    ASSERT_TRUE(store.load(row, 1, integer(-7)));
    ASSERT_TRUE(store.load(row, 2, integer(3)));
    ASSERT_TRUE(store.load(row, 3, text(date)));
    ASSERT_TRUE(store.load(row, 4, text(empty)));
    ASSERT_TRUE(store.load(row, 5, number(41.6)));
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

TEST(RowStoreTest, CellsThatDoNotFitAreRefused)
{
    RowStore store({FieldType::Integer, FieldType::DateTime, FieldType::Float});
    const int row = store.appendRow();
    EXPECT_FALSE(store.load(row, 0, text("12x")));
    EXPECT_FALSE(store.load(row, 1, text("ayer")));
    EXPECT_FALSE(store.load(row, 1, integer(5)));
    EXPECT_FALSE(store.load(row, 2, text("uno")));
    EXPECT_TRUE(store.load(row, 0, text(" 12 ")));
    EXPECT_EQ(store.value(row, 0), QVariant(12));
    EXPECT_TRUE(store.isNull(row, 1));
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
    const int row = store.appendRow();
    ASSERT_TRUE(store.load(row, 0, text(QByteArrayLiteral("2024-02-29 13:45:10"))));
    ASSERT_TRUE(store.load(row, 1, integer(-7)));
    ASSERT_TRUE(store.load(row, 2, text(QByteArrayLiteral("uno"))));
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
    for (int i = 0; i < rows; ++i) {
        const int row = store.appendRow();
        store.load(row, 0, text(name));
        store.load(row, 1, integer(i));
    }
    EXPECT_EQ(store.textBytes(), rows * name.size());
    const double perValue = double(store.bytesUsed() - store.textBytes()) / (2.0 * rows);
    EXPECT_LE(perValue, 32.0) << "a slot, the null bits and the slack of a growing buffer";
}

} // namespace
