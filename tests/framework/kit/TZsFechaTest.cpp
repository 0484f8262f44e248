// The date button: it offers the date of its field and writes the chosen
// day, starting the edit of a browsed record as typing does.

#include "framework/kit/TZsFecha.h"

#include "framework/kit/ErrorDisplay.h"
#include "platform/dataset/Field.h"
#include "platform/rtl/Exception.h"
#include "tests/platform/dataset/MemoryServer.h"

#include <QCalendarWidget>
#include <gtest/gtest.h>

namespace {

using dataset::FieldType;

// Runs the date button against an in-memory dataset with one row, whose FEC_PROC is 2024-03-15.
// The fixture opens the dataset before joining source and button to it, so a test starts on a
// browsed record. One test calls choose() from several dataset states, the other goes through
// click() and the calendar's signal, and both read the result back from the dataset.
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

TEST_F(TZsFechaTest, AChosenDayStartsTheEditAsTypingDoesUnlessTheRecordRefusesIt)
{
    // A null start leaves the record browsed, so choose() itself has to begin the edit; the insert
    // case must stay an insert and not turn into an edit.
    const struct { const char* name; void (dataset::DataSet::*start)(); bool refused; dataset::TDataSetState after; } cases[] = {
        {"browse", nullptr, false, dataset::dsEdit},
        {"edit", &dataset::DataSet::Edit, false, dataset::dsEdit},
        {"insert", &dataset::DataSet::Insert, false, dataset::dsInsert},
        {"browse, edit refused", nullptr, true, dataset::dsBrowse},
    };
    kit::setErrorDisplay([](const std::exception&) {});
    for (const auto& c : cases) {
        // Throwing from BeforeEdit is how a record refuses the edit: the dataset stays in dsBrowse
        // and choose() must answer false instead of letting the exception out.
        data.BeforeEdit = [&c](dataset::DataSet&) {
            if (c.refused)
                throw rtl::Exception(QStringLiteral("No se puede editar"));
        };
        if (c.start)
            (data.*c.start)();
        EXPECT_TRUE(button.isEnabled()) << c.name;
        EXPECT_EQ(button.choose(chosen), !c.refused) << c.name;
        EXPECT_EQ(data.State(), c.after) << c.name;
        EXPECT_EQ(stored() == chosen, !c.refused) << c.name;
        // Drops the edit or the inserted record, so the next case starts from the stored day; the
        // closing check for 15 March relies on it.
        data.Cancel();
    }
    kit::setErrorDisplay(nullptr);
    EXPECT_EQ(stored(), QDate(2024, 3, 15));
}

TEST_F(TZsFechaTest, TheCalendarOpensOnTheFieldsDateAndItsChoiceIsWritten)
{
    data.Edit();
    button.click();
    ASSERT_TRUE(button.calendar()->isVisible());
    EXPECT_EQ(button.calendar()->selectedDate(), QDate(2024, 3, 15));
    // Emitting the signal stands for the user's pick, with no mouse position to work out.
    emit button.calendar()->activated(chosen);
    EXPECT_FALSE(button.calendar()->isVisible());
    EXPECT_EQ(stored(), chosen);
    data.Post();
    EXPECT_EQ(stored(), chosen);
    EXPECT_TRUE(button.isEnabled()) << "browsing again, ready to start the next edit";
}
