// Refreshing the movements while another clerk deletes and writes rows, over
// SQLite and PostgreSQL, with the provider's own statement (no order of its
// own): the rows come back in one order, rows written keep their places, and
// the cursor stays on the movement it was on.

#include "tests/platform/dataset/TwoClerks.h"

using namespace servertest;

namespace {

class DataSetRefreshTest : public TwoClerksTest {
protected:
    void SetUp() override
    {
        TwoClerksTest::SetUp();
        for (Clerk* clerk : {mine.get(), theirs.get()}) {
            clerk->movements.Close();
            clerk->movements.SetSQL({QStringLiteral("SELECT * FROM NM_DMOVS"), QStringLiteral("WHERE COD_EMPR = 3")});
            clerk->movements.Open();
        }
    }

    QStringList descriptions(Clerk& clerk)
    {
        QStringList values;
        for (clerk.movements.First(); !clerk.movements.Eof(); clerk.movements.Next())
            values << clerk.text(kDesc);
        return values;
    }
};

TEST_P(DataSetRefreshTest, ARefreshStaysOnTheSameMovementInOneStableOrder)
{
    for (int recNo = 1; recNo <= 4; ++recNo)
        mine->edit(recNo, kDesc, QStringLiteral("MOV-%1").arg(recNo));
    mine->apply();
    mine->movements.Refresh();
    ASSERT_EQ(descriptions(*mine).mid(0, 4), (QStringList{"MOV-1", "MOV-2", "MOV-3", "MOV-4"})) << "written rows keep their places";

    theirs->movements.Refresh();
    theirs->remove(1);
    theirs->edit(1, kDesc, QStringLiteral("SUYO-2"));
    theirs->apply();

    mine->movements.SetRecNo(3);
    mine->movements.Refresh();
    EXPECT_EQ(mine->text(kDesc), QStringLiteral("MOV-3")) << "the same movement, one row up";
    EXPECT_EQ(mine->movements.RecNo(), 2);
    const int rows = mine->movements.RecordCount();
    EXPECT_EQ(descriptions(*mine).mid(0, 3), (QStringList{"SUYO-2", "MOV-3", "MOV-4"}));
    EXPECT_EQ(descriptions(*mine), descriptions(*theirs)) << "both clerks see one order";

    // The movement itself gone: the cursor keeps its place.
    theirs->movements.Refresh();
    theirs->remove(2);
    theirs->apply();
    mine->movements.SetRecNo(2);
    mine->movements.Refresh();
    EXPECT_EQ(mine->movements.RecordCount(), rows - 1);
    EXPECT_EQ(mine->movements.RecNo(), 2);
    EXPECT_EQ(mine->text(kDesc), QStringLiteral("MOV-4"));
}

INSTANTIATE_TEST_SUITE_P(Backends, DataSetRefreshTest, testing::Values(Kind::Sqlite, Kind::Postgres), kindName);

} // namespace
