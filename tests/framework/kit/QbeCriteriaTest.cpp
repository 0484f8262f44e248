// Query-by-example criteria run against a small SQLite table: each operator
// and type selects the expected rows, values that try to leave their quotes
// only filter, and values that do not parse give no condition.

#include "framework/kit/QbeCriteria.h"

#include "platform/rtl/DateText.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/framework/kit/SqliteServer.h"
#include "tests/framework/kit/WrittenCondition.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <set>

namespace {

using dataset::FieldType;
using kit::QbeOperator;

// These descriptions mirror the columns of table T created in SetUp; name and type have to be kept
// in step with it, since qbeCondition builds its SQL from them.
const kit::QbeColumn Id{QStringLiteral("ID"), QStringLiteral("Id"), FieldType::Integer};
const kit::QbeColumn Name{QStringLiteral("NAME"), QStringLiteral("Nombre"), FieldType::FixedChar};
const kit::QbeColumn Note{QStringLiteral("NOTE"), QStringLiteral("Nota"), FieldType::String};
const kit::QbeColumn Amount{QStringLiteral("AMOUNT"), QStringLiteral("Valor"), FieldType::Float};
const kit::QbeColumn Qty{QStringLiteral("QTY"), QStringLiteral("Cantidad"), FieldType::SmallInt};
const kit::QbeColumn Day{QStringLiteral("DAY"), QStringLiteral("Fecha"), FieldType::DateTime};

// Runs the conditions that qbeCondition builds against a real SQL engine, so the tests check the
// rows selected and not just the wording.
class QbeCriteriaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An in-memory database belongs to its connection: each test starts with a fresh table,
        // and closing the connection discards it.
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        // NAME is padded to ten characters by hand because SQLite does not pad CHAR columns. Row 3
        // has a null note, while row 4 has a blank name, an empty note and null QTY and DAY. Row 5
        // holds the LIKE wildcards % and _ as plain text. The days come with and without a time,
        // one of them in the last second of the year.
        exec("CREATE TABLE T (ID INTEGER, NAME CHAR(10), NOTE VARCHAR(20), AMOUNT REAL, QTY SMALLINT, DAY TEXT);"
             "INSERT INTO T VALUES (1, 'Ana       ', 'uno', 10.5, 1, '2024-01-31 00:00:00');"
             "INSERT INTO T VALUES (2, 'O''Brien   ', 'dos', 200, 2, '2024-02-01 15:30:00');"
             "INSERT INTO T VALUES (3, 'ana maria ', NULL, -5, 3, '2024-02-15');"
             "INSERT INTO T VALUES (4, '          ', '', 0, NULL, NULL);"
             "INSERT INTO T VALUES (5, '50%_off   ', 'x', 1, 5, '2023-12-31 23:59:59');");
    }
    void TearDown() override { sqlite3_close(db_); }

    void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

    // The ids the condition selects, its values bound; the condition must be one expression.
    std::set<int> select(const kit::QbeCondition& condition)
    {
        const QByteArray sql = ("SELECT ID FROM T WHERE " + condition.text).toUtf8();
        sqlite3_stmt* statement = nullptr;
        // SQLite compiles only the first statement and points tail at what follows it. An empty
        // tail therefore shows that the condition did not bring in a second statement.
        const char* tail = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.constData(), -1, &statement, &tail), SQLITE_OK) << sql.constData();
        EXPECT_STREQ(tail, "");
        // Each placeholder needs its value: SQLite treats an unbound parameter as NULL, and the
        // comparison would then silently select nothing.
        EXPECT_EQ(sqlite3_bind_parameter_count(statement), condition.params.size()) << sql.constData();
        kit_testing::bindParams(statement, condition.params);
        std::set<int> ids;
        // The statement is null if preparing it failed, which is already recorded above; the loop
        // is then skipped, and finalizing a null pointer does nothing.
        while (statement && sqlite3_step(statement) == SQLITE_ROW)
            ids.insert(sqlite3_column_int(statement, 0));
        sqlite3_finalize(statement);
        return ids;
    }

    int rowCount()
    {
        // A condition that holds for any row, with nothing to bind, so the result is the number of
        // rows in T.
        return int(select({QStringLiteral("1=1"), {}}).size());
    }

    sqlite3* db_ = nullptr;
};

kit::QbeOptions options(bool upperCase = false)
{
    // Takes the same date format that shown() writes with, so a day produced by the helper can be
    // read back by the criteria.
    return {upperCase, rtl::formatSettings().shortDateFormat};
}

// A day as the program shows it, and as a clerk types it with four digits.
QString shown(int year, int month, int day)
{
    return rtl::formatDate(QDate(year, month, day), rtl::formatSettings().shortDateFormat);
}

QString withFullYear(int year, int month, int day)
{
    QString format = rtl::formatSettings().shortDateFormat;
    // A format that already has four digits is left alone, since replacing each "yy" would turn
    // "yyyy" into eight letters. With dd/MM/yy, 1 February 2024 becomes 01/02/2024.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return QDate(year, month, day).toString(format);
}

} // namespace

TEST_F(QbeCriteriaTest, EachOperatorAndTypeSelectsTheExpectedRows)
{
    // A day criterion covers the whole day: Equal on 1 February finds row 2 at 15:30, Greater
    // skips it, and Between takes it in at its upper end along with row 5 at 23:59:59. NotEqual
    // leaves out nulls, so row 3 is missing for NOTE and row 4 for DAY. Wildcards count as plain
    // characters: "%" finds only row 5, and "5_%" finds nothing although as a pattern it would
    // match "50%_off". Empty takes null, empty and blank-padded text alike. With upper set, "ana"
    // also matches "Ana".
    const struct { kit::QbeCriterion criterion; bool upper; std::set<int> ids; } cases[] = {
        {{Id, QbeOperator::Equal, "2"}, false, {2}},
        {{Id, QbeOperator::NotEqual, "2"}, false, {1, 3, 4, 5}},
        {{Id, QbeOperator::Less, "3"}, false, {1, 2}},
        {{Id, QbeOperator::Greater, "3"}, false, {4, 5}},
        {{Id, QbeOperator::Between, "2", "4"}, false, {2, 3, 4}},
        {{Qty, QbeOperator::Empty}, false, {4}},
        {{Amount, QbeOperator::Greater, " 10.25 "}, false, {1, 2}},
        {{Amount, QbeOperator::Less, "-1"}, false, {3}},
        {{Name, QbeOperator::Equal, "Ana"}, false, {1}},
        {{Name, QbeOperator::Equal, "ana"}, true, {1}},
        {{Name, QbeOperator::BeginsWith, "ana"}, true, {1, 3}},
        {{Name, QbeOperator::Contains, "BRI"}, true, {2}},
        {{Name, QbeOperator::Contains, "%"}, false, {5}},
        {{Name, QbeOperator::BeginsWith, "5_%"}, false, {}},
        {{Name, QbeOperator::Equal, "O'Brien"}, false, {2}},
        {{Name, QbeOperator::Empty}, false, {4}},
        {{Note, QbeOperator::Empty}, false, {3, 4}},
        {{Note, QbeOperator::NotEqual, "uno"}, false, {2, 4, 5}},
        {{Day, QbeOperator::Equal, shown(2024, 1, 31)}, false, {1}},
        {{Day, QbeOperator::Equal, withFullYear(2024, 2, 1)}, false, {2}},
        {{Day, QbeOperator::NotEqual, shown(2024, 1, 31)}, false, {2, 3, 5}},
        {{Day, QbeOperator::Less, shown(2024, 2, 1)}, false, {1, 5}},
        {{Day, QbeOperator::Greater, withFullYear(2024, 2, 1)}, false, {3}},
        {{Day, QbeOperator::Between, shown(2023, 12, 31), shown(2024, 2, 1)}, false, {1, 2, 5}},
        {{Day, QbeOperator::Equal, "2024-02-15"}, false, {3}},
        {{Day, QbeOperator::Empty}, false, {4}},
    };
    for (const auto& c : cases) {
        const kit::QbeCondition condition = kit::qbeCondition({c.criterion}, options(c.upper));
        EXPECT_EQ(select(condition), c.ids) << kit_testing::writtenCondition(condition).toStdString();
    }
}

TEST_F(QbeCriteriaTest, CriteriaJoinWithAndAndBlankValuesAreLeftOut)
{
    // The blank NAME criterion sits in the middle to show that it uses up no number: AMOUNT gets
    // :QBE2, not :QBE3.
    const QList<kit::QbeCriterion> criteria = {
        {Id, QbeOperator::Greater, "1"},
        {Name, QbeOperator::Equal, "   "},
        {Amount, QbeOperator::Less, "100"},
    };
    const kit::QbeCondition condition = kit::qbeCondition(criteria, options());
    EXPECT_EQ(condition.text, "ID > :QBE1 AND AMOUNT < :QBE2");
    EXPECT_EQ(kit_testing::writtenCondition(condition), "ID > 1 AND AMOUNT < 100");
    // ID > 1 leaves rows 2 to 5, and AMOUNT < 100 then drops row 2 with its 200.
    EXPECT_EQ(select(condition), (std::set<int>{3, 4, 5}));
    // When the only criterion is blank the result is an empty condition, not an exception.
    EXPECT_TRUE(kit::qbeCondition({{Id, QbeOperator::Equal, ""}}, options()).isEmpty());
}

TEST_F(QbeCriteriaTest, ValuesWrittenToBreakOutOnlyFilter)
{
    // Placed directly in the SQL text, these would close the quote, end the statement or start a
    // comment.
    const char* hostile[] = {
        "x' OR '1'='1",
        "'; DELETE FROM T; --",
        "a'); DROP TABLE T; --",
        "Ana' --",
        "/* comment",
        "\\' OR 1=1 --",
    };
    for (const kit::QbeColumn& column : {Name, Note}) {
        for (QbeOperator op : {QbeOperator::Equal, QbeOperator::BeginsWith, QbeOperator::Contains, QbeOperator::NotEqual}) {
            for (const char* value : hostile) {
                const kit::QbeCondition condition = kit::qbeCondition({{column, op, QString::fromUtf8(value)}}, options(true));
                // The value must travel as a parameter, so its text may not appear in the
                // condition.
                EXPECT_FALSE(condition.text.contains(QString::fromUtf8(value))) << condition.text.toStdString();
                const std::set<int> ids = select(condition);
                // NotEqual rightly selects rows that differ from the value, so only the table's
                // size limits it. The other operators must find nothing, because no row contains
                // any of these texts.
                if (op == QbeOperator::NotEqual)
                    EXPECT_LE(ids.size(), 5u) << condition.text.toStdString();
                else
                    EXPECT_TRUE(ids.empty()) << condition.text.toStdString();
            }
        }
    }
    // The conditions have been run by now; the five rows show that no DELETE or DROP inside a
    // value took effect.
    EXPECT_EQ(rowCount(), 5);
}

TEST_F(QbeCriteriaTest, ValuesThatDoNotParseGiveNoCondition)
{
    // Besides text that is no number or date, this covers values out of range for the column
    // (99999999999 for a 32-bit integer, 40000 for a 16-bit one whose limit is 32767), a day that
    // does not exist, a Between without its upper end, Contains on a number, and a column name
    // that is not a plain identifier. Unlike a blank Equal, which is left out, the half-filled
    // Between is refused.
    const kit::QbeCriterion refused[] = {
        {Id, QbeOperator::Equal, "1; DROP TABLE T"},
        {Id, QbeOperator::Equal, "1 OR 1=1"},
        {Id, QbeOperator::Equal, "99999999999"},
        {Qty, QbeOperator::Equal, "40000"},
        {Amount, QbeOperator::Less, "10 --"},
        {Amount, QbeOperator::Less, "abc"},
        {Day, QbeOperator::Equal, "2024-02-31"},
        {Day, QbeOperator::Equal, "2024-01-01' OR '1'='1"},
        {Id, QbeOperator::Between, "1", ""},
        {Id, QbeOperator::Contains, "1"},
        {{QStringLiteral("ID; DROP TABLE T"), QString(), FieldType::Integer}, QbeOperator::Equal, "1"},
    };
    for (const auto& criterion : refused)
        EXPECT_THROW(kit::qbeCondition({criterion}, options()), rtl::Exception) << criterion.value.toStdString();
    EXPECT_EQ(rowCount(), 5);
}

// In Colombian Spanish an amount is typed as the report prints it (1.000,50)
// or in the C form (1000.5). A value both read, as different numbers, is
// refused with both readings: "1.000" is one thousand to the accountant who
// reads the report and was taken for one.
TEST_F(QbeCriteriaTest, AnAmountIsReadInEitherFormAndOneThatBothReadDifferentlyIsRefused)
{
    // The default locale is shared by the whole process, so it is kept here and put back on the
    // last line. An ASSERT added in between would return early and leave later tests reading
    // numbers the Colombian way.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Colombia));
    // "10,25" is read as 10.25 and selects 10.5 and 200. In "199.5" the dot is not followed by
    // three digits, so only the C form reads it. "1.000,5" is 1000.5, above every amount in the
    // table, and "200" is the same number in both forms, so it is taken.
    const struct { kit::QbeCriterion criterion; std::set<int> ids; } read[] = {
        {{Amount, QbeOperator::Greater, "10,25"}, {1, 2}},
        {{Amount, QbeOperator::Greater, "199.5"}, {2}},
        {{Amount, QbeOperator::Greater, " 10.25 "}, {1, 2}},
        {{Amount, QbeOperator::Less, "1.000,5"}, {1, 2, 3, 4, 5}},
        {{Amount, QbeOperator::Less, "-4,5"}, {3}},
        {{Amount, QbeOperator::Equal, "200"}, {2}},
    };
    for (const auto& c : read) {
        const kit::QbeCondition condition = kit::qbeCondition({c.criterion}, options());
        EXPECT_EQ(select(condition), c.ids) << c.criterion.value.toStdString();
    }
    // A dot followed by exactly three digits is a decimal point in the C form and a thousands
    // separator in the Colombian one. The message gives the C reading first: 200, then 200000.
    const struct { const char* value; const char* readings; } ambiguous[] = {
        {"1.000", "1 o como 1000"},
        {"200.000", "200 o como 200000"},
        {"-5.000", "-5 o como -5000"},
    };
    for (const auto& c : ambiguous) {
        try {
            // The date format can stay empty because Amount is a Float column.
            kit::parseQbeValue(QString::fromLatin1(c.value), Amount, QString());
            ADD_FAILURE() << c.value << " was taken";
        } catch (const rtl::Exception& error) {
            EXPECT_TRUE(error.message().contains(QString::fromLatin1(c.readings))) << error.message().toStdString();
        }
    }
    QLocale::setDefault(before);
}

TEST(QbeCriteriaMessageTest, NamesTheFieldAndTheValue)
{
    try {
        kit::parseQbeValue(QStringLiteral("abc"), Amount, QString());
        FAIL() << "no exception";
    } catch (const rtl::Exception& error) {
        // "Valor" is the column's caption; its database name is AMOUNT.
        EXPECT_TRUE(error.message().contains(QStringLiteral("Valor")));
        EXPECT_TRUE(error.message().contains(QStringLiteral("abc")));
    }
}
