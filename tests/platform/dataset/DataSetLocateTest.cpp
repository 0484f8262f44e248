// Locate kept right while the rows change: the search indexes are built once
// and follow edits, inserts, deletes, undone changes, a refresh and a
// narrowed reopen, always finding the row a plain scan of the rows finds;
// a search that finds nothing leaves the cursor where it was. Each search
// is also made through a KeyLocator prepared before the dataset opened,
// with the values typed as the caller holds them.

#include "platform/dataset/KeyLocator.h"
#include "tests/platform/dataset/MemoryServer.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <memory>

using namespace dataset;
using testing_support::MemoryDataSet;
using testing_support::MemoryServer;

namespace {

// Checks searches against an independent answer: the fixture fills an in-memory server with random
// rows, and after each change to the dataset a plain row-by-row scan says which record a search
// must land on. Each random search then goes through the dataset's own Locate and through a
// locator prepared in SetUp, starting from a random record, and must reach the scan's record or
// leave the cursor alone. Searches come before the first change too, so that changes meet indexes
// already in use. The remaining tests use small fixed tables, where the expected row is named by
// hand.
const QString kProvider = QStringLiteral("DtsPPrueba");
const QString kCode = QStringLiteral("COD_PROV");
const QString kKind = QStringLiteral("IND_PROV");
const QString kName = QStringLiteral("NOM_PROV");
const QString kCodeAndKind = kCode + QStringLiteral(";") + kKind;

// A value as a caller holding its type gives it; the text is viewed in value.
LocateValue typed(const QVariant& value)
{
    // The type held in the variant picks the LocateValue constructor, so an int and a double of
    // equal value reach the locator as different types.
    switch (value.typeId()) {
    case QMetaType::Int:
        return LocateValue(value.toInt());
    case QMetaType::Double:
        return LocateValue(value.toDouble());
    case QMetaType::QString:
        // The cast reaches the string inside the variant. toString() would return a temporary, and
        // a view of it would dangle once this function returned, so the variant must outlive the
        // search.
        return LocateValue(*static_cast<const QString*>(value.constData()));
    default:
        // A variant made with no value, as kind() gives for a missing kind, has no type of its own
        // and ends here as an empty LocateValue.
        return value.isNull() ? LocateValue() : LocateValue(value);
    }
}

// Removes blanks at the end only, so that a fixed-width text compares equal whether or not it
// comes back padded to its column's width. Blanks inside the text stay.
QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// One search and the scan that answers it.
struct Search {
    QString fields;
    // A single value for one field, or a QVariantList in the order of the names in fields when
    // there are two.
    QVariant values;
    TLocateOptions options;
    QString what() const
    {
        return fields + QStringLiteral(" = ") + values.toStringList().join(QLatin1Char(',')) + QStringLiteral(" options ")
             + QString::number(int(options));
    }
};

// Holds the random rows, the dataset over them and the prepared locators. The helpers draw from
// one generator, so adding or moving a draw changes the rows, searches and changes that follow it.
class DataSetLocateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.providers[kProvider] = {
            {{kCode, FieldType::SmallInt}, {kKind, FieldType::FixedChar, 1}, {kName, FieldType::FixedChar, 12}}, {}};
        // With 120 rows and only 15 codes, a code is shared by about eight rows, so finding some
        // match is not enough: it has to be the first.
        for (int i = 0; i < 120; ++i)
            server.providers[kProvider].rows.append({code(), kind(), name()});
        // Only the field lists and options of these searches matter here; their values are
        // dropped. The list repeats its six combinations, and the count() test keeps one locator
        // for each.
        for (const Search& search : searches())
            if (!locators.count({search.fields, int(search.options)}))
                locators[{search.fields, int(search.options)}] =
                    std::make_unique<KeyLocator>(data, search.fields, search.options);
        // Opening comes last, so the locators are built while the dataset has no rows or open
        // fields to look at.
        data.Open();
    }

    int code() { return random.bounded(15); }
    // About one row in five has no kind, which gives the two-field searches nulls to find; the
    // rest are split between A and P.
    QVariant kind() { return random.bounded(5) == 0 ? QVariant() : QVariant(random.bounded(2) ? "A" : "P"); }
    QString name()
    {
        // The letters differ by case and by accent, so folding case too little, or dropping
        // accents, shows up as a wrong row.
        static const QString letters = QStringLiteral("aAbÁá");
        QString text;
        for (int i = 0, n = 1 + random.bounded(5); i < n; ++i)   // some alike in their first three
            text += letters.at(random.bounded(letters.size()));
        return text;
    }

    // The record number of the first row whose values match, or -1.
    int scan(const Search& search)
    {
        const bool insensitive = search.options.testFlag(loCaseInsensitive);
        // Case folding leaves accents alone: Á becomes á and matches it, but neither matches a.
        const auto fold = [&](const QString& text) { return insensitive ? text.toCaseFolded() : text; };
        for (int row = 0; row < data.RecordCount(); ++row) {
            const auto valueOf = [&](const QString& field) { return data.RecordValue(row, data.FieldByName(field)); };
            bool matches = false;
            if (search.fields == kCode) {
                // The null test is needed because toInt() turns a null into 0, which is also a
                // code a search may ask for.
                matches = !valueOf(kCode).isNull() && valueOf(kCode).toInt() == search.values.toInt();
            } else if (search.fields == kCodeAndKind) {
                const QVariantList wanted = search.values.toList();
                const QVariant kind = valueOf(kKind);
                // A null kind in the search matches only rows whose kind is null. It is not a
                // wildcard, and a row with no kind does not match A or P.
                matches = valueOf(kCode).toInt() == wanted[0].toInt()
                       && (wanted[1].isNull() ? kind.isNull() : !kind.isNull() && kind.toString() == wanted[1].toString());
            } else {
                const QVariant stored = valueOf(kName);
                // Only the stored text is trimmed. The searched text needs no trimming, since
                // name() draws no blanks.
                const QString text = fold(withoutTrailingBlanks(stored.toString()));
                const QString wanted = fold(search.values.toString());
                // With loPartialKey the stored name need only begin with the text, so "aA" finds
                // "aAb"; without it the whole name must be equal.
                matches = !stored.isNull()
                       && (search.options.testFlag(loPartialKey) ? text.startsWith(wanted) : text == wanted);
            }
            // Rows count from 0 in RecordValue and from 1 in RecNo, hence the added one. Returning
            // at once gives the first match in cursor order.
            if (matches)
                return row + 1;
        }
        return -1;
    }

    // Searches of every kind, for values the rows hold and for others.
    std::vector<Search> searches()
    {
        std::vector<Search> list;
        for (int i = 0; i < 6; ++i) {
            // One to four leading letters of a random name, shared by the two partial searches
            // below so that the same text is tried with and without regard to case.
            const QString text = name().left(1 + random.bounded(4));
            list.push_back({kCode, code(), {}});
            list.push_back({kCodeAndKind, QVariantList{code(), kind()}, {}});
            list.push_back({kName, text, loCaseInsensitive | loPartialKey});
            list.push_back({kName, text, loPartialKey});
            list.push_back({kName, name(), loCaseInsensitive});
            list.push_back({kName, name(), {}});
        }
        return list;
    }

    // Every way callers give the values: as one value or a QVariantList, in
    // place (two keys), and typed to a prepared locator.
    enum class Way { Listed, InPlace, Prepared };
    bool locate(const Search& search, Way way)
    {
        // Used only for the two-field searches. It must stay a named variable, because the typed
        // values made below view the strings inside it while the locator searches.
        const QVariantList list = search.values.toList();
        switch (way) {
        case Way::Listed:
            return data.Locate(search.fields, search.values, search.options);
        case Way::InPlace:
            return data.Locate(search.fields, {list.at(0), list.at(1)}, search.options);
        case Way::Prepared:
            break;
        }
        // at() throws if a search uses fields and options for which SetUp prepared no locator, so
        // a new kind of search in searches() gets its locator there.
        KeyLocator& locator = *locators.at({search.fields, int(search.options)});
        if (search.fields == kCodeAndKind)
            return locator.Locate({typed(list.at(0)), typed(list.at(1))});
        return locator.Locate({typed(search.values)});
    }

    // Draws a fresh set of 36 searches on each call and compares each with one scan. The text
    // passed in names the change just made, so that a failure tells which change the indexes
    // missed.
    void expectEverySearchFindsWhatAScanFinds(const QString& after)
    {
        // Indexed by the number of the Way, so the order here must follow the enum.
        static const QString wayNames[] = {QStringLiteral(": "), QStringLiteral(", in place: "),
                                           QStringLiteral(", prepared: ")};
        for (const Search& search : searches()) {
            const int expected = scan(search);
            for (const Way way : {Way::Listed, Way::InPlace, Way::Prepared}) {
                // Values given in place are passed as a pair, which a search on one field does not
                // have.
                if (way == Way::InPlace && search.fields != kCodeAndKind)
                    continue;
                // A random start keeps an earlier hit from passing for a new one. The max() keeps
                // the bound at one or more when there are no rows.
                data.SetRecNo(1 + random.bounded(std::max(1, data.RecordCount())));
                const int before = data.RecNo();
                const bool found = locate(search, way);
                const QString what = after + wayNames[int(way)] + search.what();
                // A miss counts as -1 on both sides, so this one comparison catches a wrong row, a
                // row missed and a row found that should not be.
                EXPECT_EQ(found ? data.RecNo() : -1, expected) << qPrintable(what);
                if (!found) {
                    EXPECT_EQ(data.RecNo(), before) << qPrintable(what + QStringLiteral(", not found"));
                }
            }
        }
    }

    // Needs at least one row. The long test keeps to that: a step takes away one row at most, and
    // the changes are cancelled after 50 steps, long before 120 rows could run out.
    void goSomewhere() { data.SetRecNo(1 + random.bounded(data.RecordCount())); }
    // Writes the three fields of the current record. The caller must have called Edit, Insert or
    // Append first, and must Post or Cancel afterwards.
    void setValues()
    {
        data.FieldByName(kCode).SetValue(code());
        data.FieldByName(kKind).SetValue(kind());
        data.FieldByName(kName).SetValue(name());
    }

    // The fixed seed makes each run repeat the same rows, changes and searches, so a failure can
    // be reproduced.
    QRandomGenerator random{2027};
    MemoryServer server;
    MemoryDataSet data{server};
    // Declared after data, which the locators refer to, so that they are destroyed before it.
    std::map<std::pair<QString, int>, std::unique_ptr<KeyLocator>> locators;   // by fields and options
};

TEST_F(DataSetLocateTest, EverySearchFindsTheRowAScanFindsWhileRowsChange)
{
    // Each entry is a whole change that leaves the dataset browsing again, so any can follow any
    // other. Reverting the last change does nothing when the log is empty.
    const std::vector<std::pair<QString, std::function<void()>>> changes = {
        {QStringLiteral("an edit of every key"), [&] { goSomewhere(); data.Edit(); setValues(); data.Post(); }},
        {QStringLiteral("an edit of the name"),
         [&] { goSomewhere(); data.Edit(); data.FieldByName(kName).SetValue(name()); data.Post(); }},
        {QStringLiteral("an insert"), [&] { goSomewhere(); data.Insert(); setValues(); data.Post(); }},
        {QStringLiteral("an append"), [&] { data.Append(); setValues(); data.Post(); }},
        {QStringLiteral("a delete"), [&] { goSomewhere(); data.Delete(); }},
        {QStringLiteral("an insert cancelled"), [&] { goSomewhere(); data.Insert(); setValues(); data.Cancel(); }},
        {QStringLiteral("a record reverted"), [&] { goSomewhere(); data.RevertRecord(); }},
        {QStringLiteral("the last change reverted"),
         [&] { if (data.ChangeCount() > 0) data.RevertChange(data.ChangeCount() - 1); }},
    };
    expectEverySearchFindsWhatAScanFinds(QStringLiteral("opened"));
    for (int step = 0; step < 150; ++step) {
        const auto& [what, change] = changes[size_t(random.bounded(int(changes.size())))];
        change();
        expectEverySearchFindsWhatAScanFinds(what);
        // True at steps 49, 99 and 149, which undoes up to 50 changes at once and starts the next
        // stretch from the fetched rows.
        if (step % 50 == 49) {
            data.CancelUpdates();
            expectEverySearchFindsWhatAScanFinds(QStringLiteral("every change cancelled"));
        }
    }
}

// Rows fetched again, or a narrower set of them, are indexed anew.
TEST_F(DataSetLocateTest, ARefreshAndANarrowedReopenAreSearchedAsFetched)
{
    expectEverySearchFindsWhatAScanFinds(QStringLiteral("opened"));
    // A reference to the server's own rows: writing through it changes what the next fetch
    // returns, while the open dataset keeps its copy until Refresh or a reopen.
    QList<QVariantList>& rows = server.providers[kProvider].rows;
    for (QVariantList& row : rows)
        row = {code(), kind(), name()};
    data.Refresh();
    expectEverySearchFindsWhatAScanFinds(QStringLiteral("refreshed on other rows"));
    // Leaves the codes 0, 3, 6, 9 and 12, the same rows the command text below describes, so the
    // server's list matches the narrowed query.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const QVariantList& row) { return row[0].toInt() % 3 != 0; }),
               rows.end());
    data.Close();
    data.SetCommandText(QStringLiteral("SELECT * FROM NM_BEPRO WHERE MOD(COD_PROV, 3) = 0"));
    data.Open();
    ASSERT_EQ(data.RecordCount(), rows.size());
    // The prepared locators date from before the first opening, so they must have let go of the
    // old rows and found the new ones.
    expectEverySearchFindsWhatAScanFinds(QStringLiteral("reopened narrowed"));
}

// The cases named, on a small fixture where each shows its fault.
TEST_F(DataSetLocateTest, TheFirstRowInCursorOrderWinsAfterEachKindOfChange)
{
    // Replaces the random rows SetUp had opened. Two rows share code 10 and two names begin with
    // "caja" in different case, so deleting or changing the first match leaves a second one to
    // find.
    server.providers[kProvider].rows = {{10, "A", "Caja Uno"}, {20, "P", "Cesantías"}, {10, "P", "caja Dos"}, {30, "A", "Fondo"}};
    data.Close();
    data.Open();
    const auto name = [&] { return withoutTrailingBlanks(data.FieldByName(kName).AsString()); };
    // Each search is made first, so that its index exists before the change.
    const struct {
        const char* what;
        std::function<void()> change;
        Search search;
        const char* found;   // null: none
    } cases[] = {
        {"an insert before the first match", [&] { data.First(); data.Insert(); data.FieldByName(kCode).SetValue(10);
                                                    data.FieldByName(kName).SetValue(QStringLiteral("Nuevo")); data.Post(); },
         {kCode, 10, {}}, "Nuevo"},
        {"a delete of the first match", [&] { data.First(); data.Delete(); }, {kCode, 10, {}}, "Caja Uno"},
        {"an edit taking a key away", [&] { data.First(); data.Edit(); data.FieldByName(kCode).SetValue(40); data.Post(); },
         {kCode, 10, {}}, "caja Dos"},
        {"an edit giving a row a new name", [&] { data.Last(); data.Edit();
                                                   data.FieldByName(kName).SetValue(QStringLiteral("CAJA Tres")); data.Post(); },
         {kName, QStringLiteral("caja t"), loCaseInsensitive | loPartialKey}, "CAJA Tres"},
        {"two fields after an edit of the second", [&] { data.Locate(kCode, 20); data.Edit(); data.FieldByName(kKind).SetValue("A"); data.Post(); },
         {kCodeAndKind, QVariantList{20, "A"}, {}}, "Cesantías"},
        {"leading text, any case, after a delete of the first", [&] { data.Locate(kName, QStringLiteral("Caja Uno")); data.Delete(); },
         {kName, QStringLiteral("CAJA"), loCaseInsensitive | loPartialKey}, "caja Dos"},
        {"a delete undone", [&] { data.CancelUpdates(); }, {kName, QStringLiteral("CAJA"), loCaseInsensitive | loPartialKey},
         "Caja Uno"},
        {"a key no row holds any more", [&] { data.First(); data.Edit(); data.FieldByName(kName).SetValue(QStringLiteral("Otro"));
                                               data.Post(); },
         {kName, QStringLiteral("Caja Uno"), {}}, nullptr},
    };
    // The cases run in order on one dataset, each on the rows the last one left. The first row
    // gets code 40 in the third case, is deleted in the sixth, and is back under "Caja Uno" only
    // because the seventh cancels all changes. Reordering them breaks the expected names.
    for (const auto& each : cases) {
        data.Locate(each.search.fields, each.search.values, each.search.options);
        each.change();
        // Puts the cursor at a known place, so that a failed search can be told by the cursor
        // still standing on the last record.
        data.Last();
        const bool found = data.Locate(each.search.fields, each.search.values, each.search.options);
        EXPECT_EQ(found, each.found != nullptr) << each.what;
        if (each.found) {
            EXPECT_EQ(name(), QString::fromUtf8(each.found)) << each.what;
        } else {
            EXPECT_EQ(data.RecNo(), data.RecordCount()) << each.what << ": a failed search does not move";
        }
    }
}

// A number is searched as the value its column holds: one a small integer
// column cannot hold finds nothing (it does not wrap to one it can), and
// a float's zero is one zero whatever its sign.
TEST(DataSetLocateNumbersTest, ANumberFindsTheRowOfItsValueInTheColumnsType)
{
    MemoryServer server;
    const QString small = QStringLiteral("NUM_CORT");
    const QString real = QStringLiteral("NUM_REAL");
    // The small integers are chosen to catch wrapping: 70000 less 65536 is 4464, held by the first
    // row, and -32769 would wrap to 32767, held by the third. The other row holds the lowest
    // 16-bit value.
    server.providers[kProvider] = {{{small, FieldType::SmallInt}, {real, FieldType::Float}, {kName, FieldType::FixedChar, 8}},
                                   {{4464, 0.0, "envuelto"}, {-32768, 2.5, "menor"}, {32767, -7.0, "mayor"}}};
    MemoryDataSet data{server};
    data.Open();
    const struct {
        QString field;
        // The literal's type is part of the case: -7 is an int searched in a float column, 2.0 a
        // double searched in an integer one, and -0.0 equals 0.0 although its sign bit differs.
        QVariant value;
        const char* found;   // null: none
    } cases[] = {
        {small, 70000, nullptr},   // 70000 as a 16-bit integer would be 4464
        {small, -32768, "menor"},
        {small, 32767, "mayor"},
        {small, -32769, nullptr},
        {small, 2.0, nullptr},
        {real, -0.0, "envuelto"},
        {real, 2.5, "menor"},
        {real, -7, "mayor"},
        {real, 2.4999, nullptr},
    };
    KeyLocator bySmall(data, small);
    KeyLocator byReal(data, real);
    for (const auto& each : cases) {
        for (const bool prepared : {false, true}) {
            const std::string what = (each.field + QStringLiteral(" = ") + each.value.toString()
                                      + (prepared ? QStringLiteral(", prepared") : QString()))
                                         .toStdString();
            data.Last();
            // Both ways start from the last row and must agree; the prepared way uses the locator
            // built for the case's field.
            const bool found = prepared ? (each.field == small ? bySmall : byReal).Locate({typed(each.value)})
                                        : data.Locate(each.field, each.value);
            EXPECT_EQ(found, each.found != nullptr) << what;
            if (each.found) {
                EXPECT_EQ(withoutTrailingBlanks(data.FieldByName(kName).AsString()), QString::fromUtf8(each.found)) << what;
            }
        }
    }
}


// Texts longer than three characters, alike in their first three and their
// length, in a fixed and a free text column: each finds its own row, a
// free text's trailing blanks count, a fixed text's do not, accents and
// case as the rule says, and an edited row's old code finds nothing.
TEST(DataSetLocateTextsTest, ALongTextFindsTheRowOfExactlyThatText)
{
    MemoryServer server;
    const QString fixed = QStringLiteral("COD_FIJO");
    const QString free = QStringLiteral("COD_LIBR");
    // Both code columns hold the same texts except in the second row, where the free one ends in a
    // blank. That lets the same search text give different answers in the two columns.
    server.providers[kProvider] = {{{fixed, FieldType::FixedChar, 10}, {free, FieldType::String, 10}, {kName, FieldType::FixedChar, 8}},
                                   {{"ABCD1", "ABCD1", "uno"}, {"ABCD2", "ABCD2 ", "dos"}, {"ABCñ3", "ABCñ3", "tres"},
                                    {"abcd4", "abcd4", "cuatro"}, {"ABCD5", "ABCD5", "cinco"}}};
    MemoryDataSet data{server};
    data.Open();
    // The last row changes from ABCD5 to ABCD6 before any search is made, so the first index built
    // must take the posted values and not the fetched ones.
    data.Last();
    data.Edit();
    data.FieldByName(fixed).SetAsString(QStringLiteral("ABCD6"));
    data.FieldByName(free).SetAsString(QStringLiteral("ABCD6"));
    data.Post();
    // ABCD3 and ABCD4 share four letters and their length with stored codes, so comparing only a
    // beginning and a length would find a wrong row. ABCD4 finds abcd4 only when case is ignored.
    const struct {
        QString field;
        QString value;
        TLocateOptions options;
        const char* found;   // null: none
    } cases[] = {
        {fixed, "ABCD1", {}, "uno"},          {fixed, "ABCD2", {}, "dos"},         {fixed, "ABCD2   ", {}, "dos"},
        {fixed, "ABCD3", {}, nullptr},        {fixed, "ABCñ3", {}, "tres"},        {fixed, "ABCD4", {}, nullptr},
        {fixed, "ABCD4", loCaseInsensitive, "cuatro"}, {fixed, "ABCD5", {}, nullptr}, {fixed, "ABCD6", {}, "cinco"},
        {free, "ABCD1", {}, "uno"},           {free, "ABCD2", {}, nullptr},        {free, "ABCD2 ", {}, "dos"},
        {free, "ABCD1 ", {}, nullptr},        {free, "ABCñ3", {}, "tres"},         {free, "ABCn3", {}, nullptr},
        {free, "abcd4", {}, "cuatro"},        {free, "ABCD5", {}, nullptr},        {free, "ABCD6", {}, "cinco"},
    };
    std::map<std::pair<QString, int>, std::unique_ptr<KeyLocator>> locators;
    for (const auto& each : cases) {
        // Makes an empty slot on first use, filled just below, so cases with the same field and
        // options share one locator and its later searches reuse what it prepared.
        std::unique_ptr<KeyLocator>& locator = locators[{each.field, int(each.options)}];
        if (!locator)
            locator = std::make_unique<KeyLocator>(data, each.field, each.options);
        for (const bool prepared : {false, true}) {
            const std::string what = (each.field + QStringLiteral(" = '") + each.value + QStringLiteral("' options ")
                                      + QString::number(int(each.options)) + (prepared ? QStringLiteral(", prepared") : QString()))
                                         .toStdString();
            data.First();
            const bool found = prepared ? locator->Locate({each.value}) : data.Locate(each.field, each.value, each.options);
            EXPECT_EQ(found, each.found != nullptr) << what;
            if (each.found) {
                EXPECT_EQ(withoutTrailingBlanks(data.FieldByName(kName).AsString()), QString::fromUtf8(each.found)) << what;
            }
        }
    }
}

} // namespace
