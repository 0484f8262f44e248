// The data module end to end on the demo database: switch to a company,
// walk its movements with every name, insert, edit and delete through the
// record rules, be refused on an imputed movement, apply, and find exactly
// those changes in the database.

#include "data/DtmNmDmovs.h"

#include "db/CreateDatabase.h"
#include "framework/kit/SClientDataSet.h"
#include "tests/data/DataFixture.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

const char* const kNames[] = {"DtfNmbConc", "DtfNmbCuent", "DtfNmbCCos", "DtfNmbSucur", "DtfNmbProye",
                              "DtfNmbArea", "DtfNmbTerce", "DtfNomEmpl", "DtfApeEmpl"};

// One movement as comparable text: its stored fields, times to the second.
QString rowText(const dataset::DataSet& movements)
{
    // The texts keep the order of Fields(), and the last checks of the test rely on it when they
    // pick values out by position.
    QStringList parts;
    for (const dataset::Field* field : movements.Fields()) {
        // Fields of other kinds are not stored in the table, so they stay out of the comparison.
        if (field->FieldKind() != dataset::fkData)
            continue;
        parts << (field->DataType() == dataset::FieldType::DateTime
                      ? field->AsDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                      : field->AsString());
    }
    return parts.join(QLatin1Char('|'));
}

// Moves the cursor to the end, so a caller has to locate its record again afterwards. Sorting
// makes two lists comparable whatever order the rows came in.
QStringList allRows(dataset::DataSet& movements)
{
    QStringList rows;
    for (movements.First(); !movements.Eof(); movements.Next())
        rows << rowText(movements);
    rows.sort();
    return rows;
}

bool locateState(dataset::DataSet& movements, const char* state)
{
    return movements.Locate(QStringLiteral("EST_MOVI"), QString::fromLatin1(state));
}

TEST(DtmNmDmovsDemoTest, ChangesThroughTheDataModuleReachTheDatabaseWithTheirAudit)
{
    // Declared before the session, so the folder is removed only after the session has been
    // destroyed.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("demo.sqlite"));
    db::CreateOptions options;
    options.target = path;
    options.movements = 300;
    options.user = datatest::kUser;
    options.password = datatest::kPassword;
    db::createDatabase(options);

    datatest::Session session(path);
    // The audit is stamped with the code the screen returns, and the stored rows are checked
    // against this user below.
    session.screen->userCode = datatest::kUser;
    // Done before the movements open, so the lookup datasets behind the names already hold company
    // 7.
    session.switchCompany(7);
    SClientDataSet& movements = *session.dtm->QryNmDmovs;
    movements.SetSQL({QStringLiteral("SELECT * FROM NM_DMOVS WHERE COD_EMPR = 7")});
    movements.Open();
    ASSERT_GT(movements.RecordCount(), 10);

    // Every name shows for some movement of the company.
    QHash<QString, int> named;
    // Counts, for each name, the movements where it isn't blank. One is enough, as a single
    // movement need not have them all.
    for (movements.First(); !movements.Eof(); movements.Next())
        for (const char* name : kNames)
            named[QLatin1String(name)] += movements.FieldByName(QLatin1String(name)).AsString().trimmed().isEmpty() ? 0 : 1;
    for (const char* name : kNames)
        EXPECT_GT(named.value(QLatin1String(name)), 0) << name;

    // The expected content follows each change by hand: the old text is removed before the change,
    // and the new one is added after Post.
    QStringList expected = allRows(movements);

    ASSERT_TRUE(locateState(movements, "S"));
    // The refused edit must leave no trace, so expected is not touched here.
    EXPECT_THROW(movements.Edit(), std::exception);

    ASSERT_TRUE(locateState(movements, "N"));
    expected.removeOne(rowText(movements));
    movements.Edit();
    movements.FieldByName(QStringLiteral("MOV_DESC")).SetAsString(QStringLiteral("Corregido en la prueba"));
    movements.Post();
    // Taken after Post, so that it includes what the record rules wrote, such as the "M" checked
    // next.
    expected << rowText(movements);
    EXPECT_EQ(movements.FieldByName(QStringLiteral("ACT_ESTA")).AsString(), QStringLiteral("M"));

    // Moves off the edited record and past those in state "S", so the delete falls on another
    // record and stays a change of its own.
    movements.Next();
    while (!movements.Eof() && movements.FieldByName(QStringLiteral("EST_MOVI")).AsString() == QLatin1String("S"))
        movements.Next();
    ASSERT_FALSE(movements.Eof());
    expected.removeOne(rowText(movements));
    movements.Delete();

    movements.Append();
    movements.FieldByName(QStringLiteral("FEC_PROC")).SetAsDateTime(QDateTime(QDate(2024, 6, 30), QTime(0, 0)));
    movements.FieldByName(QStringLiteral("CUE_CODI")).SetAsString(QStringLiteral("510506"));
    movements.FieldByName(QStringLiteral("VAL_TRAN")).SetAsFloat(123456.78);
    movements.FieldByName(QStringLiteral("MOV_DESC")).SetAsString(QStringLiteral("Alta de la prueba"));
    movements.FieldByName(QStringLiteral("EST_MOVI")).SetAsString(QStringLiteral("N"));
    movements.Post();
    expected << rowText(movements);
    // This field is derived from the date as a number: 30 June 2024 gives 20240630.
    EXPECT_EQ(movements.FieldByName(QStringLiteral("PRO_NECH")).AsFloat(), 20240630.0);

    // One edit, one delete and one insert. ApplyUpdates(0) tolerates no error and returns how many
    // occurred, and a full success empties the change log.
    ASSERT_EQ(movements.ChangeCount(), 3);
    EXPECT_EQ(movements.ApplyUpdates(0), 0);
    EXPECT_EQ(movements.ChangeCount(), 0);

    // Reopening reads the rows back from the database, so the comparison is not made against the
    // local copy.
    movements.Close();
    movements.Open();
    expected.sort();
    const QStringList stored = allRows(movements);
    EXPECT_EQ(stored, expected);
    // The user is stored padded to 8 characters, so "prueba" gets two trailing spaces.
    const QString user = datatest::kUser.leftJustified(8);
    // If no row matches the filter, value(0) gives an empty text and the check fails without
    // reading past the list.
    EXPECT_EQ(stored.filter(QStringLiteral("Corregido en la prueba")).value(0).section(QLatin1Char('|'), 0, 0), user);
    EXPECT_EQ(stored.filter(QStringLiteral("Corregido en la prueba")).value(0).section(QLatin1Char('|'), 2, 2), "M");
    EXPECT_EQ(stored.filter(QStringLiteral("Alta de la prueba")).value(0).section(QLatin1Char('|'), 2, 2), "A");
}

} // namespace
