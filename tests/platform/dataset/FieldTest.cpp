// Fields of a dataset: fixed-text padding, stored texts read alike by every
// path, null against empty, names that
// match in any case, conversions on read and on assignment, refused values
// and the texts numbers and dates show in the process locale.

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "tests/platform/dataset/MemoryServer.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <optional>
#include <random>

using namespace dataset;
using testing_support::MemoryDataSet;
using testing_support::MemoryServer;
using testing_support::MemoryTable;

namespace {

// Checks how fields convert, pad, validate, refuse and show values, much of it under the process's
// default locale. The fixture opens one dataset with a filled row and a row of nulls; tests call
// Edit, assign through field() and read the result back as a value, as text or as a number. The
// locale is shared by the whole process and some tests switch it midway, so the fixture sets it
// before each test and resets it afterwards. The stored-text test stands apart, with its own
// server and columns.
class FieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Spanish of Colombia groups with a point and uses a decimal comma; the texts typed and
        // expected below depend on it.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Colombia));
        // "ana" is stored without padding and MOV_REFE holds an empty text, not a null. The second
        // row is null in every column.
        server.providers[QStringLiteral("DtsPPrueba")] = {
            {{QStringLiteral("ACT_USUA"), FieldType::FixedChar, 8},
             {QStringLiteral("MOV_REFE"), FieldType::String, 15},
             {QStringLiteral("COD_CONC"), FieldType::SmallInt},
             {QStringLiteral("ARB_SUCU"), FieldType::Integer},
             {QStringLiteral("VAL_TRAN"), FieldType::Float},
             {QStringLiteral("FEC_PROC"), FieldType::DateTime}},
            {{QStringLiteral("ana"), QStringLiteral(""), 12, 7, 1234567.5, QStringLiteral("2024-03-05 00:00:00")},
             {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}}};
        // Three fields get a label and three do not; a field without one shows its column name,
        // which the checks on refusal messages have to allow for.
        data.AddFields({{QStringLiteral("ACT_USUA"), FieldType::FixedChar, 8, QStringLiteral("Usuario")},
                        {QStringLiteral("MOV_REFE"), FieldType::String, 15},
                        {QStringLiteral("COD_CONC"), FieldType::SmallInt},
                        {QStringLiteral("ARB_SUCU"), FieldType::Integer},
                        {QStringLiteral("VAL_TRAN"), FieldType::Float, 0, QStringLiteral("Valor")},
                        {QStringLiteral("FEC_PROC"), FieldType::DateTime, 0, QStringLiteral("Fecha")}});
        // A name found nowhere else, so that a test can check that refusal messages leave it out.
        data.setObjectName(QStringLiteral("QryPrueba"));
        // The display format groups digits and the edit format does not; both show two decimals:
        // 1.234.567,50 against 1234567,50.
        data.FieldByName(QStringLiteral("VAL_TRAN")).SetDisplayFormat(QStringLiteral("#,##0.00"));
        data.FieldByName(QStringLiteral("VAL_TRAN")).SetEditFormat(QStringLiteral("0.00"));
        data.Open();
    }
    // Goes back to the C locale, not to whatever the process had before the test.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Looks the field up on each call and raises for an unknown name, so a mistyped name fails the
    // test instead of giving a null pointer.
    Field& field(const char* name) { return data.FieldByName(QString::fromLatin1(name)); }

    MemoryServer server;
    MemoryDataSet data{server};
};

TEST_F(FieldTest, FixedTextIsPaddedOnReadAndOnAssignment)
{
    // Three letters and five blanks make the eight of the field.
    EXPECT_EQ(field("ACT_USUA").AsString(), QStringLiteral("ana     "));
    data.Edit();
    field("ACT_USUA").SetAsString(QStringLiteral("b"));
    EXPECT_EQ(field("ACT_USUA").AsString(), QStringLiteral("b       "));
    // A text that is too long is cut to eight characters without an error.
    field("ACT_USUA").SetAsString(QStringLiteral("demasiado largo"));
    EXPECT_EQ(field("ACT_USUA").AsString(), QStringLiteral("demasiad"));
    // Free text shorter than its size is kept as it is, with no padding.
    field("MOV_REFE").SetAsString(QStringLiteral("ref"));
    EXPECT_EQ(field("MOV_REFE").AsString(), QStringLiteral("ref"));
    data.Post();
    EXPECT_EQ(field("ACT_USUA").Value(), QVariant(QStringLiteral("demasiad")));
}

// A stored text reads the same as text, as a value and while edited: fixed
// texts padded to their size, others as stored; without its padding, both
// without their trailing blanks.
TEST(StoredTextTest, ReadsAlikeAsTextAsValueAndWhileEdited)
{
    // Sizes count UTF-16 units, so the emoji takes two: with "ab" it makes four and gets four
    // blanks. "1234567" with the emoji is nine units and still reads whole from storage, although
    // the same text is cut when assigned. An empty stored text reads as eight blanks in the fixed
    // field.
    const struct {
        QString stored;
        QString fixed;      // as CHAR(8) reads it
        QString read;       // as free text reads it: a leading byte-order mark is dropped
        QString unpadded;   // either without its trailing blanks
    } texts[] = {
        {QStringLiteral("ana"), QStringLiteral("ana     "), QStringLiteral("ana"), QStringLiteral("ana")},
        {QStringLiteral("ñandú"), QStringLiteral("ñandú   "), QStringLiteral("ñandú"), QStringLiteral("ñandú")},
        {QStringLiteral("\U0001F600ab"), QStringLiteral("\U0001F600ab    "), QStringLiteral("\U0001F600ab"),
         QStringLiteral("\U0001F600ab")},
        {QStringLiteral("\uFEFFbom"), QStringLiteral("bom     "), QStringLiteral("bom"), QStringLiteral("bom")},
        {QStringLiteral("abcdefgh  "), QStringLiteral("abcdefgh"), QStringLiteral("abcdefgh  "), QStringLiteral("abcdefgh")},
        {QStringLiteral("1234567\U0001F600"), QStringLiteral("1234567\U0001F600"), QStringLiteral("1234567\U0001F600"),
         QStringLiteral("1234567\U0001F600")},
        {QStringLiteral(" a b é "), QStringLiteral(" a b é  "), QStringLiteral(" a b é "), QStringLiteral(" a b é")},
        {QStringLiteral("   "), QString(8, QLatin1Char(' ')), QStringLiteral("   "), QString()},
        {QString(), QString(8, QLatin1Char(' ')), QString(), QString()},
    };
    MemoryServer server;
    // The same text goes into both columns, so each row checks the fixed and the free reading of
    // one stored value.
    MemoryTable& table = server.providers[QStringLiteral("DtsPPrueba")];
    table.columns = {{QStringLiteral("FIJO"), FieldType::FixedChar, 8}, {QStringLiteral("LIBRE"), FieldType::String, 15}};
    for (const auto& text : texts)
        table.rows.append({text.stored, text.stored});
    MemoryDataSet data{server};
    data.AddFields({{QStringLiteral("FIJO"), FieldType::FixedChar, 8}, {QStringLiteral("LIBRE"), FieldType::String, 15}});
    data.Open();
    // These references serve the whole loop: a field reads the record the cursor is on, so Next
    // changes what they return.
    const Field& fixed = data.FieldByName(QStringLiteral("FIJO"));
    const Field& free = data.FieldByName(QStringLiteral("LIBRE"));
    for (const auto& text : texts) {
        const std::string shown = text.stored.toStdString();
        EXPECT_EQ(fixed.AsString(), text.fixed) << shown;
        EXPECT_EQ(fixed.Value().toString(), text.fixed) << shown;
        EXPECT_EQ(free.AsString(), text.read) << shown;
        EXPECT_EQ(free.Value().toString(), text.read) << shown;
        EXPECT_EQ(fixed.AsUnpaddedString(), text.unpadded) << shown;
        EXPECT_EQ(free.AsUnpaddedString(), text.unpadded) << shown;
        // Read cut as a text field of that size keeps it, a pair never split.
        for (const qsizetype atMost : {1, 3, 5, 8, 9, 12})
            for (const Field* read : {&fixed, &free}) {
                // The whole text is the reference for each cut, so the expected result follows the
                // padding or mark removal already checked above.
                const QString whole = read->AsString();
                // If the unit just after the cut is a low surrogate, the pair would be split, so
                // one unit less is kept: the text starting with the emoji, cut to 1, gives an
                // empty text. The size test keeps at() within the text.
                const qsizetype keep = whole.size() > atMost && whole.at(atMost).isLowSurrogate() ? atMost - 1 : atMost;
                EXPECT_EQ(read->AsString(atMost), whole.left(keep)) << shown << " cut to " << atMost;
            }
        // Nothing is assigned: entering edit state alone must not change any reading.
        data.Edit();
        EXPECT_EQ(fixed.AsString(), text.fixed) << shown;
        EXPECT_EQ(free.AsString(), text.read) << shown;
        EXPECT_EQ(fixed.AsUnpaddedString(), text.unpadded) << shown;
        EXPECT_EQ(free.AsUnpaddedString(), text.unpadded) << shown;
        // Leaves edit state before the move, so that no record is posted along the way.
        data.Cancel();
        data.Next();
    }
}

TEST_F(FieldTest, FixedTextNeverSplitsASurrogatePairNorGrowsPastItsSize)
{
    data.Edit();
    // Seven digits and the emoji need nine units. Keeping eight would leave half a pair, so the
    // whole pair is dropped and a blank fills its place.
    field("ACT_USUA").SetAsString(QStringLiteral("1234567\U0001F600"));
    EXPECT_EQ(field("ACT_USUA").AsString(), QStringLiteral("1234567 "));
    // Ten units cut to eight: "ab", the pair and four of the six blanks.
    field("ACT_USUA").SetAsString(QStringLiteral("ab\U0001F600") + QString(6, QLatin1Char(' ')));
    EXPECT_EQ(field("ACT_USUA").AsString(), QStringLiteral("ab\U0001F600    "));
    data.Post();
}

TEST_F(FieldTest, NullIsNotEmpty)
{
    EXPECT_FALSE(field("MOV_REFE").IsNull());
    EXPECT_EQ(field("MOV_REFE").AsString(), QString());
    data.Next();
    for (Field* each : data.Fields())
        EXPECT_TRUE(each->IsNull()) << each->FieldName().toStdString();
    // A null fixed text reads as empty, not as eight blanks; only a stored text is padded.
    EXPECT_EQ(field("ACT_USUA").AsString(), QString());
    // Null numbers read as zero, so IsNull is what tells them from a stored zero.
    EXPECT_EQ(field("COD_CONC").AsInteger(), 0);
    EXPECT_EQ(field("VAL_TRAN").AsFloat(), 0.0);
    data.Edit();
    // An empty text stays a value in a text field, whereas the same assignment to a number field
    // makes it null. A text field becomes null through Clear.
    field("MOV_REFE").SetAsString(QString());
    EXPECT_FALSE(field("MOV_REFE").IsNull());
    field("COD_CONC").SetAsString(QString());
    EXPECT_TRUE(field("COD_CONC").IsNull());
    field("MOV_REFE").Clear();
    EXPECT_TRUE(field("MOV_REFE").IsNull());
}

TEST_F(FieldTest, NamesMatchInAnyCase)
{
    // Addresses are compared: any spelling must lead to the same field object.
    EXPECT_EQ(&data.FieldByName(QStringLiteral("act_usua")), &field("ACT_USUA"));
    EXPECT_EQ(data.FindField(QStringLiteral("Val_Tran")), &field("VAL_TRAN"));
    // FindField answers null for an unknown name, where FieldByName raises.
    EXPECT_EQ(data.FindField(QStringLiteral("NO_EXISTE")), nullptr);
    EXPECT_THROW(data.FieldByName(QStringLiteral("NO_EXISTE")), DatabaseError);
    EXPECT_EQ(field("ACT_USUA").DisplayLabel(), QStringLiteral("Usuario"));
    EXPECT_EQ(field("MOV_REFE").DisplayLabel(), QStringLiteral("MOV_REFE"));
}

TEST_F(FieldTest, ReadsConvertBetweenTypes)
{
    EXPECT_EQ(field("COD_CONC").AsString(), QStringLiteral("12"));
    EXPECT_EQ(field("COD_CONC").AsFloat(), 12.0);
    // A SmallInt is handed out as a plain int variant, so comparisons with int literals hold.
    EXPECT_EQ(field("COD_CONC").Value().typeId(), QMetaType::Int);
    // 1234567.5 is rounded to 1234568 rather than truncated.
    EXPECT_EQ(field("VAL_TRAN").AsInteger(), 1234568);
    // AsString uses the locale's decimal comma but neither the grouping nor the two decimals of
    // the display format.
    EXPECT_EQ(field("VAL_TRAN").AsString(), QStringLiteral("1234567,5"));
    EXPECT_EQ(field("FEC_PROC").AsDateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    // The expected text is built from the locale's own short format, so no date pattern is fixed
    // here. A time of midnight is not shown.
    EXPECT_EQ(field("FEC_PROC").AsString(), QDate(2024, 3, 5).toString(QLocale().dateFormat(QLocale::ShortFormat)));
}

TEST_F(FieldTest, NumbersShowWithTheirFormatsInTheLocale)
{
    // The comma and the point in the format mark grouping and decimals; what appears are the
    // locale's own signs.
    EXPECT_EQ(field("VAL_TRAN").DisplayText(), QStringLiteral("1.234.567,50"));
    EXPECT_EQ(field("VAL_TRAN").Text(), QStringLiteral("1234567,50"));
    // The locale is read when the text is made, so the switch affects a dataset already open.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(field("VAL_TRAN").DisplayText(), QStringLiteral("1,234,567.50"));

    // With no format the number shows plainly, without grouping or added decimals.
    field("VAL_TRAN").SetDisplayFormat(QString());
    field("VAL_TRAN").SetEditFormat(QString());
    EXPECT_EQ(field("VAL_TRAN").DisplayText(), QStringLiteral("1234567.5"));
    // Currency changes the display to the locale's currency text, while the text for editing has
    // two decimals and no symbol.
    field("VAL_TRAN").SetCurrency(true);
    EXPECT_EQ(field("VAL_TRAN").DisplayText(), QLocale().toCurrencyString(1234567.5));
    EXPECT_EQ(field("VAL_TRAN").Text(), QStringLiteral("1234567.50"));
}

TEST_F(FieldTest, AssignmentsConvertToTheFieldType)
{
    data.Edit();
    // Pairs of what is assigned and what is read back: blanks around a number are ignored, 7.6
    // rounds to 8, an int becomes a float, and a date alone becomes midnight of that day. Dates
    // typed in ISO form or in the locale's short form are both taken.
    const struct {
        const char* field;
        QVariant assigned;
        QVariant stored;
    } cases[] = {
        {"COD_CONC", QStringLiteral(" 42 "), 42},
        {"COD_CONC", 7.6, 8},
        {"ARB_SUCU", QVariant(qint64(100000)), 100000},
        {"VAL_TRAN", QStringLiteral("10,25"), 10.25},
        {"VAL_TRAN", 3, 3.0},
        {"MOV_REFE", 15, QStringLiteral("15")},
        {"FEC_PROC", QDate(2023, 1, 31), QDateTime(QDate(2023, 1, 31), QTime(0, 0))},
        {"FEC_PROC", QStringLiteral("2023-02-01"), QDateTime(QDate(2023, 2, 1), QTime(0, 0))},
        {"FEC_PROC", QDate(2024, 10, 31).toString(QLocale().dateFormat(QLocale::ShortFormat)), QDateTime(QDate(2024, 10, 31), QTime(0, 0))},
    };
    for (const auto& each : cases) {
        field(each.field).SetValue(each.assigned);
        EXPECT_EQ(field(each.field).Value(), each.stored) << each.field << " " << each.assigned.toString().toStdString();
    }
}

TEST_F(FieldTest, RefusedValuesKeepTheOldValue)
{
    data.Edit();
    // Each value fails for its own reason: letters, 40000 above the SmallInt limit of 32767, a
    // fraction in a whole number, a word for an amount, and a date followed by a stray letter.
    const struct {
        const char* field;
        QVariant assigned;
    } cases[] = {
        {"COD_CONC", QStringLiteral("abc")},
        {"COD_CONC", 40000},
        {"ARB_SUCU", QStringLiteral("1,5")},
        {"VAL_TRAN", QStringLiteral("diez")},
        {"FEC_PROC", QStringLiteral("31/02/2023x")},
    };
    for (const auto& each : cases) {
        // Read anew for each case, because two of the cases share a field.
        const QVariant before = field(each.field).Value();
        try {
            field(each.field).SetValue(each.assigned);
            ADD_FAILURE() << each.field << " took " << each.assigned.toString().toStdString();
        } catch (const rtl::Exception& error) {
            // The field as the clerk sees it and the value typed; no dataset or column names.
            EXPECT_TRUE(error.message().contains(field(each.field).DisplayLabel())) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(each.assigned.toString())) << error.message().toStdString();
            EXPECT_FALSE(error.message().contains(QStringLiteral("QryPrueba"))) << error.message().toStdString();
            // A field without a label is shown by its column name, so the name can be required
            // absent only when the two differ.
            if (field(each.field).DisplayLabel() != field(each.field).FieldName()) {
                EXPECT_FALSE(error.message().contains(field(each.field).FieldName())) << error.message().toStdString();
            }
        }
        EXPECT_EQ(field(each.field).Value(), before) << each.field;
    }
    // Five refused assignments must leave the record as if nobody had typed.
    EXPECT_FALSE(data.Modified());
}

// The form a refused amount's message shows is one the field takes.
TEST_F(FieldTest, ARefusedAmountShowsAnExampleTheFieldTakes)
{
    data.Edit();
    QString examples;
    try {
        field("VAL_TRAN").SetValue(QStringLiteral("4321,00d"));
        ADD_FAILURE() << "took 4321,00d";
    } catch (const rtl::Exception& error) {
        // The examples are whatever follows this lead up to the end of the message, so wording
        // added after them would break the split below.
        const QString lead = QStringLiteral("escríbalo como ");
        ASSERT_TRUE(error.message().contains(lead)) << error.message().toStdString();
        examples = error.message().mid(error.message().indexOf(lead) + lead.size()).trimmed();
    }
    // Two forms are expected, joined by " o "; both must read as 1234567.89.
    const QStringList forms = examples.split(QStringLiteral(" o "));
    ASSERT_EQ(forms.size(), 2) << examples.toStdString();
    for (const QString& example : forms) {
        // Cleared so that the value taken from the first form cannot make the second one pass.
        field("VAL_TRAN").Clear();
        field("VAL_TRAN").SetValue(example);
        EXPECT_DOUBLE_EQ(field("VAL_TRAN").AsFloat(), 1234567.89) << example.toStdString();
    }
}

// The grouping of the locale reads as grouping, never as a decimal point.
TEST_F(FieldTest, TypedAmountsFollowTheLocalesGrouping)
{
    data.Edit();
    // The point is grouping: "390.000" is three hundred and ninety thousand, not 390. The last
    // entry also sets the value that the refusals below must leave in place.
    const struct { const char* typed; double stored; } taken[] = {
        {"390.000", 390000}, {"390000", 390000}, {"390.000,5", 390000.5}, {"1.234.567,89", 1234567.89},
    };
    for (const auto& c : taken) {
        field("VAL_TRAN").SetValue(QString::fromUtf8(c.typed));
        EXPECT_EQ(field("VAL_TRAN").AsFloat(), c.stored) << c.typed;
    }
    // A group of one digit, the signs of the other convention, and a group of two digits: each is
    // refused instead of being read as some other amount.
    for (const char* refused : {"390.5", "1,234.50", "12.34,5"}) {
        EXPECT_THROW(field("VAL_TRAN").SetValue(QString::fromUtf8(refused)), rtl::Exception) << refused;
        EXPECT_EQ(field("VAL_TRAN").AsFloat(), 1234567.89) << refused;
    }
}

// Whole numbers are read by the amounts' reader: the locale's grouping, a
// refusal that shows the form, the field's range.
TEST_F(FieldTest, TypedWholeNumbersFollowTheLocalesFormAndTheFieldsRange)
{
    data.Edit();
    // `stored` without a value means the text must be refused, and `told` is what the message must
    // then contain. "1.000,00" is taken because its decimals are zero, while "1.0" is refused
    // since the point must be followed by three digits. 32.768 is one above the range, and the
    // twenty nines, too large even for 64 bits, must still get the range message.
    const struct { const char* field; const char* typed; std::optional<int> stored; const char* told; } cases[] = {
        {"COD_CONC", "1.000", 1000, ""},
        {"COD_CONC", "+7", 7, ""},
        {"COD_CONC", "-32.768", -32768, ""},
        {"ARB_SUCU", "2.147.483.647", 2147483647, ""},
        {"ARB_SUCU", "1.000,00", 1000, ""},
        {"COD_CONC", "1,5", std::nullopt, "escríbalo como 1.234.567 o 1234567"},
        {"COD_CONC", "1.0", std::nullopt, "escríbalo como 1.234.567 o 1234567"},
        {"COD_CONC", "32.768", std::nullopt, "de -32768 a 32767"},
        {"ARB_SUCU", "99.999.999.999.999.999.999", std::nullopt, "de -2147483648 a 2147483647"},
    };
    for (const auto& c : cases) {
        // Starts from null, so that a refusal which stored something would be seen.
        field(c.field).Clear();
        try {
            field(c.field).SetValue(QString::fromUtf8(c.typed));
            // A text taken that should have been refused is compared with an empty variant, and
            // the next line reports it by name.
            EXPECT_EQ(field(c.field).Value(), c.stored ? QVariant(*c.stored) : QVariant()) << c.typed;
            EXPECT_TRUE(c.stored.has_value()) << c.typed << " was taken";
        } catch (const rtl::Exception& error) {
            EXPECT_FALSE(c.stored.has_value()) << c.typed << ": " << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.told))) << error.message().toStdString();
            EXPECT_TRUE(field(c.field).IsNull()) << c.typed;
        }
    }
    // Under the English locale the comma becomes the grouping sign, so the same field now reads
    // "1,000" as 1000.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    field("COD_CONC").SetValue(QStringLiteral("1,000"));
    EXPECT_EQ(field("COD_CONC").Value(), QVariant(1000));
}

// An amount is stored only when what is stored is what was typed: fifteen
// digits in all, no more decimals than the field shows. A refusal names the
// field and the range it holds.
TEST_F(FieldTest, AmountsTheFieldCannotHoldExactlyAreRefusedWithTheirRange)
{
    data.Edit();
    // Fifteen digits with two decimals leave thirteen whole ones, so 10.000.000.000.000 is one
    // digit too many, and 2,345 has one decimal too many. Numbers assigned directly, such as
    // 0.125, are held to the same rule as typed texts.
    for (const QVariant& refused : {QVariant(QStringLiteral("9999999999999999")), QVariant(QStringLiteral("99999999999999,99")),
                                    QVariant(QStringLiteral("10.000.000.000.000")), QVariant(QStringLiteral("2,345")),
                                    QVariant(1e16), QVariant(-1e13), QVariant(0.125)}) {
        try {
            field("VAL_TRAN").SetValue(refused);
            ADD_FAILURE() << "took " << refused.toString().toStdString();
        } catch (const rtl::Exception& error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("«Valor»"))) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QStringLiteral("de -9.999.999.999.999,99 a 9.999.999.999.999,99")))
                << error.message().toStdString();
        }
        // The amount from the opened row survives every refusal in turn.
        EXPECT_EQ(field("VAL_TRAN").AsFloat(), 1234567.5);
    }
    // The upper limit itself is taken and shows all its digits; -0,01 then checks the smallest
    // step below zero.
    field("VAL_TRAN").SetValue(QStringLiteral("9.999.999.999.999,99"));
    EXPECT_EQ(field("VAL_TRAN").Text(), QStringLiteral("9999999999999,99"));
    field("VAL_TRAN").SetValue(QStringLiteral("-0,01"));
    EXPECT_EQ(field("VAL_TRAN").Text(), QStringLiteral("-0,01"));
}

// Generated amounts of every digit count: taken exactly when the model says
// the field holds them (thirteen whole digits, two decimals), and then
// shown for editing as typed; refused otherwise.
TEST_F(FieldTest, AmountsOfEveryDigitCountAreStoredAsTypedOrRefused)
{
    data.Edit();
    // A fixed seed with plain remainders gives the same amounts on every run and platform, so a
    // failure can be repeated; the library's distributions may differ between implementations.
    std::mt19937 random(26);
    for (int i = 0; i < 3000; ++i) {
        // From 1 to 18 whole digits and from 0 to 3 decimals, which goes past both limits of the
        // field.
        const int wholeDigits = int(random() % 18) + 1;
        const int decimals = int(random() % 4);
        // The first digit is never zero, so the number of digits written is the number that
        // counts.
        QString whole = QString::number(int(random() % 9) + 1);
        while (whole.size() < wholeDigits)
            whole += QChar(u'0' + int(random() % 10));
        QString fraction;
        while (fraction.size() < decimals)
            fraction += QChar(u'0' + int(random() % 10));
        // A final zero would make the model wrong: three written decimals such as ,120 are worth
        // only two. Ending in 7 makes each written decimal count.
        if (!fraction.isEmpty() && fraction.back() == u'0')
            fraction.back() = u'7';
        const QString sign = random() % 2 ? QStringLiteral("-") : QString();
        const QString typed = sign + whole + (fraction.isEmpty() ? QString() : QLatin1Char(',') + fraction);
        // The model: it looks only at the digit counts, independently of how the field decides.
        const bool holds = wholeDigits <= 13 && decimals <= 2;
        // Puts a known value in place, so that a refusal can be checked to have left 0.
        field("VAL_TRAN").SetValue(0);
        try {
            field("VAL_TRAN").SetValue(typed);
            EXPECT_TRUE(holds) << "took " << typed.toStdString();
            // The edit text has two decimals, so the fraction is filled up: none becomes "00" and
            // "5" becomes "50". The sign and the whole digits must come back as typed.
            const QString shown = sign + whole + QLatin1Char(',') + (fraction + QStringLiteral("00")).left(2);
            EXPECT_EQ(field("VAL_TRAN").Text(), shown) << typed.toStdString();
        } catch (const rtl::Exception& error) {
            EXPECT_FALSE(holds) << "refused " << typed.toStdString() << ": " << error.message().toStdString();
            EXPECT_EQ(field("VAL_TRAN").AsFloat(), 0.0);
        }
    }
}

TEST_F(FieldTest, AssignmentOutsideEditingIsRefused)
{
    // The dataset is only browsing here, and that alone refuses the assignment.
    EXPECT_THROW(field("COD_CONC").SetAsInteger(1), DatabaseError);
    // Set before Edit so that the second refusal can come only from the field being read-only.
    field("COD_CONC").SetReadOnly(true);
    data.Edit();
    EXPECT_THROW(field("COD_CONC").SetAsInteger(1), DatabaseError);
    EXPECT_EQ(field("COD_CONC").AsInteger(), 12);
}

TEST_F(FieldTest, ValidateSeesTheNewValueAndCanRefuseIt)
{
    QVariant seen;
    // The handler already sees the new value through the field itself. If it raises, the field
    // goes back to the value it had.
    field("COD_CONC").OnValidate = [&](Field& sender) {
        seen = sender.Value();
        if (sender.AsInteger() < 0)
            throw rtl::Exception(QStringLiteral("negativo"));
    };
    int changes = 0;
    field("COD_CONC").OnChange = [&](Field&) { ++changes; };
    data.Edit();
    field("COD_CONC").SetAsInteger(5);
    EXPECT_EQ(seen, QVariant(5));
    // -1 is refused after the handler has seen it: the field returns to 5, and OnChange is not
    // called, so the count stays at 1.
    EXPECT_THROW(field("COD_CONC").SetAsInteger(-1), rtl::Exception);
    EXPECT_EQ(field("COD_CONC").AsInteger(), 5);
    EXPECT_EQ(changes, 1);
}

} // namespace
