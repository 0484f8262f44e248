// The data-aware radio group: choosing an item stores its value through the
// record rules, a stored value checks its item (none when it matches no
// item), and a refused edit leaves the stored value and its item.

#include "framework/kit/TDBRadioGroup.h"

#include "framework/kit/ErrorDisplay.h"
#include "platform/dataset/Field.h"
#include "tests/platform/dataset/MemoryServer.h"

#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using dataset::FieldType;

// Kept at namespace scope because recordError is a plain function with no fixture to write into;
// it outlives a single test, so SetUp empties it.
QStringList shownErrors;
void recordError(const std::exception& error) { shownErrors << QString::fromUtf8(error.what()); }

class TDBRadioGroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shownErrors.clear();
        kit::setErrorDisplay(&recordError);
        // Records 1 to 4 hold D, C, X and null: one value for each item, one that fits no item,
        // and one missing value.
        server.providers[QStringLiteral("DtsPPrueba")] = {{{QStringLiteral("NAT_TRAN"), FieldType::FixedChar, 1}},
                                                          {{QStringLiteral("D")}, {QStringLiteral("C")},
                                                           {QStringLiteral("X")}, {QVariant()}}};
        data.AddFields({{QStringLiteral("NAT_TRAN"), FieldType::FixedChar, 1}});
        // Stands in for the record rules: the count shows that a choice entered edit mode through
        // the dataset and did not write past its events.
        data.BeforeEdit = [this](dataset::DataSet&) { ++rulesRun; };
        data.Open();
        source.SetDataSet(&data);
        group.SetDataSource(&source);
        group.SetDataField(QStringLiteral("NAT_TRAN"));
        // Values and items pair by position: D goes with Débito at index 0 and C with Crédito at
        // index 1.
        group.Values = QStringList{QStringLiteral("D"), QStringLiteral("C")};
        group.SetItems({QStringLiteral("Débito"), QStringLiteral("Crédito")});
    }
    void TearDown() override { kit::setErrorDisplay(nullptr); }

    QRadioButton* item(int index) const { return group.findChildren<QRadioButton*>().at(index); }
    QString stored() const { return data.FieldByName(QStringLiteral("NAT_TRAN")).AsString(); }

    testing_support::MemoryServer server;
    testing_support::MemoryDataSet data{server};
    dataset::DataSource source;
    TDBRadioGroup group;
    int rulesRun = 0;
};

} // namespace

TEST_F(TDBRadioGroupTest, AStoredValueChecksItsItem)
{
    const int expected[] = {0, 1, -1, -1};   // D, C, a value of no item, null
    // RecNo counts from 1 and the array from 0, so row 2 reads record 3, whose X gives -1.
    for (int row = 0; row < 4; ++row) {
        data.SetRecNo(row + 1);
        EXPECT_EQ(group.ItemIndex(), expected[row]) << "row " << row;
    }
}

TEST_F(TDBRadioGroupTest, ChoosingAnItemStoresItsValueThroughTheRecordRules)
{
    item(1)->click();
    EXPECT_EQ(rulesRun, 1);
    // The choice sits in the open edit until Post, which the test calls itself.
    EXPECT_EQ(data.State(), dataset::dsEdit);
    EXPECT_EQ(stored(), "C");
    EXPECT_EQ(group.ItemIndex(), 1);
    data.Post();
    EXPECT_EQ(stored(), "C");
    EXPECT_TRUE(shownErrors.isEmpty());
}

TEST_F(TDBRadioGroupTest, AnItemWithoutAValueStoresItsOwnText)
{
    // One value for two items leaves index 1 without a value, so its caption C is what gets
    // stored.
    group.Values = QStringList{QStringLiteral("D")};
    group.SetItems({QStringLiteral("D"), QStringLiteral("C")});
    item(1)->click();
    EXPECT_EQ(stored(), "C");
}

TEST_F(TDBRadioGroupTest, ARefusedEditKeepsTheStoredValueAndItsItem)
{
    // Replaces the counting handler. Throwing in BeforeEdit stops the change before the dataset
    // leaves dsBrowse.
    data.BeforeEdit = [](dataset::DataSet&) { throw std::runtime_error("imputado"); };
    item(1)->click();
    EXPECT_EQ(data.State(), dataset::dsBrowse);
    EXPECT_EQ(stored(), "D");
    // The click was on item 1, so index 0 shows that the group went back to the stored D.
    EXPECT_EQ(group.ItemIndex(), 0);
    EXPECT_EQ(shownErrors.size(), 1);
}
