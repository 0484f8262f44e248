// The report engine's walk over a client dataset: from the first record to
// the last whatever the cursor, values as the dataset displays them.
#include "data/DataSetReportSource.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/DataSource.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/platform/dataset/MemoryServer.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

using dataset::FieldType;
using testing_support::MemoryDataSet;
using testing_support::MemoryServer;

namespace {

// Server, dataset and source are declared in the order they depend on each other, each built on
// the one before. The constructor's body then installs the provider's rows, which has to happen
// before the dataset opens.
struct Movements {
    Movements()
    {
        // The second record has a null CUE_CODI and MOV_REFE and the third a null FEC_PROC, so
        // nulls are met in text and in date fields.
        server.providers[QStringLiteral("DtsPPrueba")] = {
            {{QStringLiteral("COD_EMPL"), FieldType::Float},
             {QStringLiteral("CUE_CODI"), FieldType::FixedChar, 8},
             {QStringLiteral("VAL_TRAN"), FieldType::Float},
             {QStringLiteral("FEC_PROC"), FieldType::DateTime},
             {QStringLiteral("MOV_REFE"), FieldType::String, 15}},
            {{79123456.0, QStringLiteral("5105"), 1234567.891, QStringLiteral("2024-03-15 00:00:00"), QStringLiteral("Año")},
             {2.0, QVariant(), 0.5, QStringLiteral("2024-03-16 08:30:00"), QVariant()},
             {3.0, QStringLiteral("1105"), -12.0, QVariant(), QStringLiteral("Ñ")}}};
        data.Open();
        data.FieldByName(QStringLiteral("VAL_TRAN")).SetDisplayFormat(QStringLiteral("#,##0.00"));
    }

    // Leaves the dataset at its end, since nothing here puts the cursor back.
    QStringList walk(const QString& field)
    {
        QStringList values;
        for (source.first(); !source.eof(); source.next())
            values.append(source.value(field).toString());
        return values;
    }

    MemoryServer server;
    MemoryDataSet data{server};
    DataSetReportSource source{QStringLiteral("QryNmDmovs"), data};
};

TEST(DataSetReportSource, WalksFromTheFirstRecordToTheLastWhereverTheCursorStands)
{
    Movements movements;
    // If first() did not rewind, the walk would start on the last record and give only "3". The
    // lower-case name checks that fields are found whatever their case.
    movements.data.Last();
    EXPECT_EQ(movements.walk(QStringLiteral("cod_empl")), (QStringList{"79123456", "2", "3"}));
    EXPECT_TRUE(movements.data.Eof());
    EXPECT_EQ(movements.source.name(), QStringLiteral("QryNmDmovs"));

    // With no rows left, first() lands at the end at once and the loop body never runs.
    movements.server.providers[QStringLiteral("DtsPPrueba")].rows.clear();
    movements.data.Refresh();
    EXPECT_EQ(movements.walk(QStringLiteral("COD_EMPL")), QStringList());
}

TEST(DataSetReportSource, GivesTheDisplayTextOfEachValueAndNullForNull)
{
    Movements movements;
    // The expected dates are built with the process's own format, so the test holds whatever that
    // is set to.
    const QString format = rtl::formatSettings().shortDateFormat;
    movements.source.first();
    EXPECT_EQ(movements.source.value(QStringLiteral("VAL_TRAN")), QLocale().toString(1234567.891, 'f', 2));
    // A fixed-width field of 8 displays padded, so "5105" comes with four trailing spaces.
    EXPECT_EQ(movements.source.value(QStringLiteral("CUE_CODI")), QStringLiteral("5105    "));
    // A time of midnight is left out of the text. The second record, at 08:30, shows its time
    // after the date.
    EXPECT_EQ(movements.source.value(QStringLiteral("FEC_PROC")), QDate(2024, 3, 15).toString(format));
    EXPECT_EQ(movements.source.value(QStringLiteral("MOV_REFE")), QStringLiteral("Año"));
    movements.source.next();
    EXPECT_EQ(movements.source.value(QStringLiteral("FEC_PROC")),
              QDate(2024, 3, 16).toString(format) + QStringLiteral(" 08:30:00"));
    // A null must arrive as a null variant, not as an empty text.
    EXPECT_TRUE(movements.source.value(QStringLiteral("CUE_CODI")).isNull());
    EXPECT_TRUE(movements.source.value(QStringLiteral("MOV_REFE")).isNull());
    EXPECT_THROW(movements.source.value(QStringLiteral("NO_HAY")), dataset::DatabaseError);
}

TEST(DataSetReportSource, ABlobKeepsItsBytes)
{
    MemoryServer server;
    server.providers[QStringLiteral("DtsPPrueba")] = {{{QStringLiteral("BMP_REPO"), FieldType::Blob}}, {{QVariant()}}};
    MemoryDataSet data{server};
    data.Open();
    // The length is given because the last byte is zero, and a constructor reading up to the
    // terminator would drop it. The 0x89 and 0xff bytes would not survive a conversion to text.
    const QByteArray bytes("\x89PNG\r\n\x1a\n\xff\x00", 10);
    data.Edit();
    data.FieldByName(QStringLiteral("BMP_REPO")).SetValue(bytes);
    data.Post();
    DataSetReportSource source(QStringLiteral("QryGnEmpre"), data);
    source.first();
    EXPECT_EQ(source.value(QStringLiteral("BMP_REPO")).toByteArray(), bytes);
}

} // namespace

// A report walks the dataset with its controls detached: a control on it
// hears one move back to the record it showed, not one per record.
TEST(DataSetReportSource, AReportWalkIsNotShownToTheControlsAndEndsWhereItStarted)
{
    Movements movements;
    // Record 2 is neither the first nor the one a walk ends on, so finding it again proves that
    // the position was restored. The control is attached afterwards and does not count this move.
    movements.data.SetRecNo(2);
    dataset::DataSource control;
    control.SetDataSet(&movements.data);
    int moves = 0;
    QObject::connect(&control, &dataset::DataSource::recordMoved, [&moves] { ++moves; });

    // From here until walkEnded the controls hear nothing, hence the zero moves after a full walk.
    movements.source.walkStarted();
    EXPECT_EQ(movements.walk(QStringLiteral("COD_EMPL")), (QStringList{"79123456", "2", "3"}));
    EXPECT_EQ(moves, 0);
    movements.source.walkEnded();

    EXPECT_EQ(movements.data.RecNo(), 2);
    EXPECT_FALSE(movements.data.ControlsDisabled());
    // One or two notifications are accepted for the return to the record. Three would already
    // match one per record walked.
    EXPECT_GE(moves, 1);
    EXPECT_LE(moves, 2);
}
