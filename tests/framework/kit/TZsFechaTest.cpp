// The date button: it offers the date of its field, writes the chosen day
// only while the record is being edited or inserted, and is enabled only
// then.

#include "framework/kit/TZsFecha.h"

#include "platform/dataset/Field.h"
#include "tests/platform/dataset/MemoryServer.h"

#include <QCalendarWidget>
#include <gtest/gtest.h>

namespace {

using dataset::FieldType;

class TZsFechaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.providers[QStringLiteral("DtsPPrueba")] = {{{QStringLiteral("FEC_PROC"), FieldType::DateTime, 0}},
                                                          {{QStringLiteral("2024-03-15T00:00:00")}}};
        data.AddFields({{QStringLiteral("FEC_PROC"), FieldType::DateTime}});
        data.Open();
        source.SetDataSet(&data);
        button.SetDataSource(&source);
        button.SetDatField(QStringLiteral("FEC_PROC"));
    }

    QDate stored() const { return data.FieldByName(QStringLiteral("FEC_PROC")).AsDateTime().date(); }

    testing_support::MemoryServer server;
    testing_support::MemoryDataSet data{server};
    dataset::DataSource source;
    TZsFecha button;
    const QDate chosen{2024, 4, 30};
};

} // namespace

TEST_F(TZsFechaTest, WritesTheChosenDayOnlyWhileEditingOrInserting)
{
    const struct { const char* name; void (dataset::DataSet::*start)(); bool written; } cases[] = {
        {"browse", nullptr, false}, {"edit", &dataset::DataSet::Edit, true}, {"insert", &dataset::DataSet::Insert, true}};
    for (const auto& state : cases) {
        if (state.start)
            (data.*state.start)();
        const auto before = data.State();
        EXPECT_EQ(button.isEnabled(), state.written) << state.name;
        EXPECT_EQ(button.choose(chosen), state.written) << state.name;
        EXPECT_EQ(data.State(), before) << state.name << ": the button starts no edit";
        EXPECT_EQ(stored() == chosen, state.written) << state.name;
        if (state.start)
            data.Cancel();
    }
    EXPECT_EQ(stored(), QDate(2024, 3, 15));
}

TEST_F(TZsFechaTest, TheCalendarOpensOnTheFieldsDateAndItsChoiceIsWritten)
{
    data.Edit();
    button.click();
    ASSERT_TRUE(button.calendar()->isVisible());
    EXPECT_EQ(button.calendar()->selectedDate(), QDate(2024, 3, 15));
    emit button.calendar()->activated(chosen);
    EXPECT_FALSE(button.calendar()->isVisible());
    EXPECT_EQ(stored(), chosen);
    data.Post();
    EXPECT_EQ(stored(), chosen);
    EXPECT_FALSE(button.isEnabled()) << "browsing again";
}
