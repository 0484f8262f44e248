// Spare blocks: a large block given back is answered again for its size,
// small ones and those past the bound are freed, and a result read into
// kept blocks holds its own values, not those of the result before it.

#include "platform/dataset/RowStore.h"
#include "platform/dataset/SpareBlocks.h"

#include <gtest/gtest.h>
#include <array>

using namespace dataset;

namespace {

constexpr size_t kMiB = size_t(1) << 20;

class SpareBlocksTest : public ::testing::Test {
protected:
    void SetUp() override { spare::release(); }
    void TearDown() override { spare::release(); }
};

TEST_F(SpareBlocksTest, ALargeBlockGivenBackIsTakenAgainOnlyForItsSize)
{
    void* block = spare::take(4 * kMiB);
    spare::give(block, 4 * kMiB);
    EXPECT_EQ(spare::keptBytes(), 4 * kMiB);

    void* other = spare::take(8 * kMiB);
    EXPECT_NE(other, block);
    EXPECT_EQ(spare::keptBytes(), 4 * kMiB);

    EXPECT_EQ(spare::take(4 * kMiB), block);
    EXPECT_EQ(spare::keptBytes(), 0u);
    spare::give(block, 4 * kMiB);
    spare::give(other, 8 * kMiB);
    EXPECT_EQ(spare::keptBytes(), 12 * kMiB);
    spare::release();
    EXPECT_EQ(spare::keptBytes(), 0u);
}

TEST_F(SpareBlocksTest, SmallBlocksAndThoseBeyondTheBoundAreFreed)
{
    spare::give(spare::take(spare::kLeastKept - 1), spare::kLeastKept - 1);
    spare::give(spare::take(spare::kMostKept + 1), spare::kMostKept + 1);
    EXPECT_EQ(spare::keptBytes(), 0u);

    // Three blocks of two fifths of the bound: the one kept longest goes.
    const size_t part = spare::kMostKept / 5 * 2;
    std::array<void*, 3> blocks{};
    for (void*& block : blocks)
        block = spare::take(part);
    for (void* block : blocks)
        spare::give(block, part);
    EXPECT_EQ(spare::keptBytes(), 2 * part);
    EXPECT_EQ(spare::take(part), blocks[2]);
    EXPECT_EQ(spare::take(part), blocks[1]);
    EXPECT_EQ(spare::keptBytes(), 0u);
    spare::give(blocks[1], part);
    spare::give(blocks[2], part);
}

// Rows reused from a closed result read back as the new rows wrote them:
// nulls stay null and numbers are the new ones, whatever the blocks held.
TEST_F(SpareBlocksTest, ARowStoreInKeptBlocksHoldsOnlyItsOwnValues)
{
    constexpr int kRows = 400000;   // several MiB of slots and of texts
    const auto fill = [](RowStore& store, bool nulls) {
        for (int row = 0; row < kRows; ++row) {
            const QByteArray name = QByteArray::number(row).repeated(3);
            const std::array<CellView, 2> cells{
                nulls && row % 2 ? CellView{} : CellView{CellView::Kind::Int, nulls ? -row : row, 0, nullptr, 0},
                nulls ? CellView{} : CellView{CellView::Kind::Text, 0, 0, name.data(), name.size()}};
            const std::array<int, 2> source{0, 1};
            store.appendRow(cells.data(), int(cells.size()), source.data());
        }
    };
    const std::vector<FieldType> types{FieldType::Integer, FieldType::String};
    {
        RowStore first(types);
        fill(first, false);
    }
    const size_t kept = spare::keptBytes();
    ASSERT_GT(kept, 0u);

    RowStore second(types);
    fill(second, true);
    EXPECT_LT(spare::keptBytes(), kept);
    for (int row = 0; row < kRows; row += 997) {
        SCOPED_TRACE(row);
        EXPECT_EQ(second.isNull(row, 0), row % 2 == 1);
        if (row % 2 == 0) {
            EXPECT_EQ(second.value(row, 0), QVariant(-row));
        }
        EXPECT_TRUE(second.isNull(row, 1));
    }
}

} // namespace
