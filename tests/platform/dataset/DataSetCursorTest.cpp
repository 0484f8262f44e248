// The cursor of a dataset: moves, Bof and Eof, record numbers, bookmarks;
// and Locate and Lookup with one and two keys, exact and case-insensitive
// partial, against the first row a plain scan finds.

#include "platform/dataset/DatabaseError.h"
#include "tests/platform/dataset/MemoryServer.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace dataset;
using testing_support::MemoryDataSet;
using testing_support::MemoryServer;

namespace {

const QString kCode = QStringLiteral("COD_PROV");
const QString kKind = QStringLiteral("IND_PROV");
const QString kName = QStringLiteral("NOM_PROV");

class DataSetCursorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The rows are chosen for the searches: code 10 appears with two different kinds, 20
        // appears twice with the same kind, two names differ in the case of their first letter,
        // and one kind is null. Changing a row or its order alters the expected results below.
        server.providers[QStringLiteral("DtsPPrueba")] = {
            {{kCode, FieldType::SmallInt}, {kKind, FieldType::FixedChar, 1}, {kName, FieldType::FixedChar, 40}},
            {{10, QStringLiteral("A"), QStringLiteral("Caja de Compensación")},
             {10, QStringLiteral("P"), QStringLiteral("Cesantías Porvenir")},
             {20, QStringLiteral("A"), QStringLiteral("ICBF")},
             {30, QStringLiteral("P"), QStringLiteral("cesantías Protección")},
             {20, QStringLiteral("A"), QStringLiteral("ICBF duplicado")},
             {40, QVariant(), QStringLiteral("Sin indicador")}}};
        data.Open();
    }

    // The trim removes the padding of the 40-character field, so tests can compare with the plain
    // text.
    QString name() const { return data.FieldByName(kName).AsString().trimmed(); }

    MemoryServer server;
    MemoryDataSet data{server};
};

TEST_F(DataSetCursorTest, MovesAndTheirEnds)
{
    EXPECT_TRUE(data.Bof());
    EXPECT_FALSE(data.Eof());
    EXPECT_EQ(data.RecNo(), 1);
    data.Prior();
    EXPECT_TRUE(data.Bof());
    // MoveBy returns the distance really covered. From record 1 a move of 3 reaches 4; from there
    // a move of 10 covers just 2, stops on record 6 and sets Eof.
    EXPECT_EQ(data.MoveBy(3), 3);
    EXPECT_EQ(data.RecNo(), 4);
    EXPECT_FALSE(data.Bof());
    EXPECT_EQ(data.MoveBy(10), 2);
    EXPECT_TRUE(data.Eof());
    data.Last();
    EXPECT_TRUE(data.Eof());
    EXPECT_EQ(name(), QStringLiteral("Sin indicador"));
    data.SetRecNo(2);
    EXPECT_EQ(name(), QStringLiteral("Cesantías Porvenir"));
    int visited = 0;
    // Eof is set by the Next that fails to leave the last row, not by arriving there. That is why
    // the loop visits the last row as well, six in total.
    for (data.First(); !data.Eof(); data.Next())
        ++visited;
    EXPECT_EQ(visited, data.RecordCount());
}

TEST_F(DataSetCursorTest, BookmarksSurviveChangesToOtherRows)
{
    data.SetRecNo(3);
    const Bookmark mark = data.GetBookmark();
    data.First();
    data.Delete();
    data.Insert();
    data.FieldByName(kCode).SetAsInteger(99);
    data.Post();
    data.GotoBookmark(mark);
    EXPECT_EQ(name(), QStringLiteral("ICBF"));
    // Once the marked row itself is deleted, the bookmark must raise an error and not land on a
    // neighbour.
    data.Delete();
    EXPECT_THROW(data.GotoBookmark(mark), DatabaseError);
    data.CancelUpdates();
    // A new mark is taken on a row that exists. The refresh voids it even though the server
    // returns the same rows, because a mark belongs to one fetch and not to the values.
    const Bookmark beforeRefresh = data.GetBookmark();
    data.Refresh();
    EXPECT_THROW(data.GotoBookmark(beforeRefresh), DatabaseError) << "the rows were fetched again";
}

TEST_F(DataSetCursorTest, LocateVariants)
{
    // Each entry gives the search and the name of the row it must stop at. Where several rows
    // match, the first in dataset order wins: "cesantías p" without case fits records 2 and 4, and
    // 2 is expected. With case, "ces" skips record 2 and finds 4. Field names are separated by
    // semicolons and pair with the values by position, so code 30 with kind "A" fails, as that row
    // has kind "P".
    const struct {
        const char* what;
        QString fields;
        QVariant values;
        TLocateOptions options;
        const char* found;   // null: no match
    } cases[] = {
        {"exact, one field", kCode, 30, {}, "cesantías Protección"},
        {"exact is case-sensitive", kName, QStringLiteral("icbf"), {}, nullptr},
        {"exact is on the whole value", kName, QStringLiteral("ICB"), {}, nullptr},
        {"a fixed text ignores its padding", kName, QStringLiteral("ICBF"), {}, "ICBF"},
        {"case-insensitive", kName, QStringLiteral("icbf"), loCaseInsensitive, "ICBF"},
        {"partial", kName, QStringLiteral("Ces"), loPartialKey, "Cesantías Porvenir"},
        {"partial is case-sensitive alone", kName, QStringLiteral("ces"), loPartialKey, "cesantías Protección"},
        {"case-insensitive partial", kName, QStringLiteral("cesantías p"), loCaseInsensitive | loPartialKey,
         "Cesantías Porvenir"},
        {"two fields", kCode + ";" + kKind, QVariantList{10, QStringLiteral("P")}, {}, "Cesantías Porvenir"},
        {"two fields, a wider code", kCode + ";" + kKind, QVariantList{10, QStringLiteral("P ")}, {}, "Cesantías Porvenir"},
        {"two fields as texts", kCode + ";" + kKind, QStringList{"20", "A"}, {}, "ICBF"},
        {"two fields, no row", kCode + ";" + kKind, QVariantList{30, QStringLiteral("A")}, {}, nullptr},
        {"first among duplicates", kCode, 20, {}, "ICBF"},
        {"null finds null", kKind, QVariant(), {}, "Sin indicador"},
        {"a numeric text in a number", kCode, QStringLiteral("40"), {}, "Sin indicador"},
        {"a text that is no number", kCode, QStringLiteral("XX"), {}, nullptr},
    };
    for (const auto& each : cases) {
        // Starting from the last row makes a miss visible, since the record number must then still
        // equal the count. It also shows that a search covers rows before the cursor.
        data.Last();
        const bool found = data.Locate(each.fields, each.values, each.options);
        EXPECT_EQ(found, each.found != nullptr) << each.what;
        if (each.found)
            EXPECT_EQ(name(), QString::fromUtf8(each.found)) << each.what;
        else
            EXPECT_EQ(data.RecNo(), data.RecordCount()) << each.what << ": a failed search does not move";
    }
}

TEST_F(DataSetCursorTest, LocateSeesRowsThatChanged)
{
    EXPECT_TRUE(data.Locate(kCode, 20));
    // Deleting the first row with code 20 must expose the second one. Later the first record also
    // gets code 20, and the search from the end must then return record 1. A result remembered
    // from before either change would be wrong.
    data.Delete();
    EXPECT_TRUE(data.Locate(kCode, 20));
    EXPECT_EQ(name(), QStringLiteral("ICBF duplicado"));
    data.First();
    data.Edit();
    data.FieldByName(kCode).SetAsInteger(20);
    data.Post();
    data.Last();
    EXPECT_TRUE(data.Locate(kCode, 20));
    EXPECT_EQ(data.RecNo(), 1);
    data.Append();
    data.FieldByName(kCode).SetAsInteger(77);
    data.Post();
    data.First();
    EXPECT_TRUE(data.Locate(kCode, 77));
    // Cancelling has to be noticed by searches as well: code 77 vanishes with its appended row,
    // and the deleted "ICBF" can be found again.
    data.CancelUpdates();
    EXPECT_FALSE(data.Locate(kCode, 77));
    EXPECT_TRUE(data.Locate(kName, QStringLiteral("ICBF")));
}

TEST_F(DataSetCursorTest, LookupDoesNotMove)
{
    data.SetRecNo(2);
    EXPECT_EQ(data.Lookup(kCode + ";" + kKind, QVariantList{20, QStringLiteral("A")}, kName).toString().trimmed(),
              QStringLiteral("ICBF"));
    // With one result field Lookup gives the plain value; with several it gives a list in the
    // order they were named, so element 0 is the kind. No match gives null.
    EXPECT_EQ(data.Lookup(kCode, 30, kKind + ";" + kName).toList().value(0), QVariant(QStringLiteral("P")));
    EXPECT_TRUE(data.Lookup(kCode, 55, kName).isNull());
    EXPECT_EQ(data.RecNo(), 2);
}

TEST_F(DataSetCursorTest, AnEmptyDataSetFindsNothingAndReadsEmpty)
{
    // The dataset holds the rows it fetched when opened, so emptying the provider has no effect
    // until it is closed and opened again.
    server.providers[QStringLiteral("DtsPPrueba")].rows.clear();
    data.Close();
    data.Open();
    EXPECT_TRUE(data.Bof() && data.Eof());
    EXPECT_FALSE(data.Locate(kCode, 10));
    EXPECT_TRUE(data.Lookup(kCode, 10, kName).isNull());
    EXPECT_EQ(data.FieldByName(kKind).AsString(), QString());
    // With no rows, Bof and Eof are both true, the record number is -1, and reading a field gives
    // an empty text, not an error.
    EXPECT_EQ(data.RecNo(), -1);
}

TEST_F(DataSetCursorTest, ABadSearchIsAnError)
{
    // An unknown field raises an error instead of returning false, so a misspelt name is not
    // mistaken for a missing row. The same goes for two fields given a single value: it is not
    // taken as a search on the first field.
    EXPECT_THROW(data.Locate(QStringLiteral("NO_EXISTE"), 1), DatabaseError);
    EXPECT_THROW(data.Locate(kCode + ";" + kKind, 1), DatabaseError);
}

// A search repeated after the dataset reopened on other columns reads the
// new columns, not those its names were first resolved to.
TEST_F(DataSetCursorTest, ASearchAfterReopeningOnOtherColumnsReadsTheNewOnes)
{
    ASSERT_TRUE(data.Locate(kName, QStringLiteral("ICBF")));
    data.Close();
    // The name moves from the third column to the first and the code from the first to the third.
    // A search that kept the old positions would compare names with codes.
    server.providers[QStringLiteral("DtsPPrueba")] = {
        {{kName, FieldType::FixedChar, 40}, {QStringLiteral("OTRO"), FieldType::String, 10}, {kCode, FieldType::SmallInt}},
        {{QStringLiteral("Fondo Nacional"), QStringLiteral("x"), 50}, {QStringLiteral("ICBF"), QStringLiteral("y"), 60}}};
    data.Open();
    ASSERT_TRUE(data.Locate(kName, QStringLiteral("ICBF")));
    EXPECT_EQ(data.FieldByName(kCode).AsInteger(), 60);
    EXPECT_FALSE(data.Locate(kName, QStringLiteral("Cesantías Porvenir")));
    EXPECT_TRUE(data.Locate(kCode, 50));
    EXPECT_EQ(name(), QStringLiteral("Fondo Nacional"));
}

// The index against a scan of the same rows, on many random searches.
TEST_F(DataSetCursorTest, IndexFindsTheRowAScanFinds)
{
    // The fixed seed repeats the same rows and searches on every run, so a failure can be
    // reproduced.
    QRandomGenerator random(7);
    auto& rows = server.providers[QStringLiteral("DtsPPrueba")].rows;
    rows.clear();
    // Without case these four letters are two. Words of one to three letters then give 2 + 4 + 8 =
    // 14 different texts for 400 rows, so duplicates and shared prefixes are plentiful and the
    // choice of the first match is really tested.
    const QString letters = QStringLiteral("abAB");
    auto word = [&] {
        QString text;
        // The length is drawn once, in the loop's initialiser. Drawing it in the condition would
        // change it at each step.
        for (int i = 0, n = 1 + random.bounded(3); i < n; ++i)
            text += letters.at(random.bounded(letters.size()));
        return text;
    };
    for (int i = 0; i < 400; ++i)
        rows.append({random.bounded(20), QStringLiteral("A"), word()});
    data.Close();
    data.Open();
    // A deliberately simple search to compare against: it folds case on both sides, takes the
    // first match from the top and adds 1 to the row, because RecNo counts from 1. No match gives
    // -1, the value used below for a failed Locate.
    const auto scan = [&](const QString& wanted, bool partial) {
        for (int row = 0; row < data.RecordCount(); ++row) {
            const QString text = data.RecordValue(row, data.FieldByName(kName)).toString().trimmed().toCaseFolded();
            if (partial ? text.startsWith(wanted.toCaseFolded()) : text == wanted.toCaseFolded())
                return row + 1;
        }
        return -1;
    };
    // Even rounds search by prefix and odd ones by whole text, 150 of each. The cursor stays where
    // the previous round left it, so results must not depend on the starting row.
    for (int i = 0; i < 300; ++i) {
        const QString wanted = word();
        const bool partial = i % 2 == 0;
        const TLocateOptions options = partial ? (loCaseInsensitive | loPartialKey) : TLocateOptions(loCaseInsensitive);
        const bool found = data.Locate(kName, wanted, options);
        EXPECT_EQ(found ? data.RecNo() : -1, scan(wanted, partial)) << wanted.toStdString();
    }
}

} // namespace
