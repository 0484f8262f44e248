// The grid's model announces the rows the clerk inserts and deletes, so that
// a view keeps its place and selection, and resets only when the rows are
// read anew.

#include "framework/kit/DataSetModel.h"

#include "platform/dataset/Field.h"
#include "tests/platform/dataset/MemoryServer.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using dataset::FieldType;

// Five rows, IDs 10 to 50, travel from the server through the data set and the data source to the
// model, and the spies count what the model signals.
class DataSetModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::MemoryTable table{{{QStringLiteral("ID"), FieldType::Integer, 0}}, {}};
        for (int i = 1; i <= 5; ++i)
            table.rows.append(QVariantList{i * 10});
        server.providers[QStringLiteral("DtsPPrueba")] = table;
        data.AddFields({{QStringLiteral("ID"), FieldType::Integer, 0, QStringLiteral("Número")}});
        data.Open();
        source.SetDataSet(&data);
        // Connecting the model may already count as a reset, so the tests clear that spy first.
        // The other two are not cleared: an insert count of 1 also proves that this set-up
        // announced none.
        model.SetDataSource(&source);
    }

    // The IDs the model shows, row by row.
    QStringList shown() const
    {
        QStringList ids;
        for (int row = 0; row < model.rowCount(); ++row)
            ids << model.data(model.index(row, 0), Qt::DisplayRole).toString();
        return ids;
    }

    testing_support::MemoryServer server;
    testing_support::MemoryDataSet data{server};
    dataset::DataSource source;
    kit::DataSetModel model;
    QSignalSpy resets{&model, &QAbstractItemModel::modelReset};
    QSignalSpy inserted{&model, &QAbstractItemModel::rowsInserted};
    QSignalSpy removed{&model, &QAbstractItemModel::rowsRemoved};
};

// Both signals carry parent, first and last, so argument 1 is the first row. The spy must hold a
// signal, which is why callers assert the count beforehand.
int firstRow(const QSignalSpy& spy)
{
    return spy.last().at(1).toInt();
}

TEST_F(DataSetModelTest, AnInsertIsAnnouncedAtItsPlaceAndItsCancelTakesItAway)
{
    resets.clear();
    // Record numbers start at 1 and model rows at 0: record 3 is the row with 30, and the new row
    // takes its place at index 2.
    data.SetRecNo(3);
    data.Insert();
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(firstRow(inserted), 2);
    EXPECT_EQ(model.rowCount(), 6);
    // The value is not posted yet, but the model must already show it.
    data.FieldByName(QStringLiteral("ID")).SetAsInteger(25);
    EXPECT_EQ(shown(), (QStringList{"10", "20", "25", "30", "40", "50"}));

    data.Cancel();
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(firstRow(removed), 2);
    EXPECT_EQ(shown(), (QStringList{"10", "20", "30", "40", "50"}));
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(DataSetModelTest, AnAppendedRecordStaysItsRowWhenPostedAndADeleteTakesItsRow)
{
    resets.clear();
    data.Append();
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(firstRow(inserted), 5);
    data.FieldByName(QStringLiteral("ID")).SetAsInteger(60);
    // The row was announced by the append, so posting must neither announce it again nor remove
    // it.
    data.Post();
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(shown(), (QStringList{"10", "20", "30", "40", "50", "60"}));

    data.SetRecNo(2);
    data.Delete();
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(firstRow(removed), 1);
    EXPECT_EQ(shown(), (QStringList{"10", "30", "40", "50", "60"}));
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(DataSetModelTest, ReadingTheRowsAnewResetsTheModel)
{
    resets.clear();
    data.Close();
    EXPECT_EQ(model.rowCount(), 0);
    data.Open();
    EXPECT_EQ(model.rowCount(), 5);
    // One reset for the close and one for the open at least; further ones are tolerated.
    EXPECT_GE(resets.count(), 2);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(removed.count(), 0);
}

} // namespace
