// The host's additional condition: accepted forms become criteria, anything
// beyond plain comparisons joined by AND is refused.

#include "framework/kit/HostCondition.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberText.h"
#include "tests/framework/kit/WrittenCondition.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

using dataset::FieldType;

// Column lookup handed to parseHostCondition. Matching ignores case, so "nro_cont" finds NRO_CONT
// and the finished condition carries the spelling of this table. A name outside the list gives
// nullopt, which is how COD_OTRA comes to be refused further down.
std::optional<kit::QbeColumn> movementColumn(const QString& name)
{
    static const QList<kit::QbeColumn> columns = {
        {QStringLiteral("COD_CONC"), QStringLiteral("Concepto"), FieldType::FixedChar},
        {QStringLiteral("VAL_TRAN"), QStringLiteral("Valor"), FieldType::Float},
        {QStringLiteral("NRO_CONT"), QStringLiteral("Contrato"), FieldType::Integer},
        {QStringLiteral("FEC_PROC"), QStringLiteral("Fecha"), FieldType::DateTime},
    };
    for (const auto& column : columns)
        if (column.name.compare(name, Qt::CaseInsensitive) == 0)
            return column;
    return std::nullopt;
}

kit::QbeCondition conditionOf(const QString& text)
{
    // The text passes through two steps, parsing into criteria and then writing these as a
    // condition. An exception from either step reaches the test, so the refusal tests do not tell
    // which of the two threw.
    return kit::qbeCondition(kit::parseHostCondition(text, movementColumn), {});
}

} // namespace

TEST(HostConditionTest, ReadsComparisonsJoinedByAnd)
{
    // The leading AND is optional, keywords may be in lower case, and empty text gives an empty
    // condition instead of a refusal. The fixed-width COD_CONC is compared through RTRIM, the
    // numeric columns as they are.
    const struct { const char* text; const char* condition; } cases[] = {
        {"AND COD_CONC = '100'", "RTRIM(COD_CONC) = '100'"},
        {"  and nro_cont >= 5 AND VAL_TRAN <> 15", "NRO_CONT >= 5 AND VAL_TRAN <> 15"},
        {"NRO_CONT < -3", "NRO_CONT < -3"},
        {"AND COD_CONC = 'O''Brien'", "RTRIM(COD_CONC) = 'O''Brien'"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kit_testing::writtenCondition(conditionOf(QString::fromUtf8(c.text))).toStdString(), c.condition) << c.text;
    // The values travel as parameters, not in the text.
    const kit::QbeCondition bound = conditionOf(QStringLiteral("AND COD_CONC = 'O''Brien' AND NRO_CONT >= 5"));
    // Placeholders count from 1 in the order of the comparisons while the list counts from 0, so
    // :QBE1 takes params.at(0).
    EXPECT_EQ(bound.text, "RTRIM(COD_CONC) = :QBE1 AND NRO_CONT >= :QBE2");
    // Fatal on purpose: the at() calls below need both entries to exist.
    ASSERT_EQ(bound.params.size(), 2);
    // The doubled quote is undone on reading: 'O''Brien' in the text is bound as O'Brien.
    EXPECT_EQ(bound.params.at(0).value, QVariant(QStringLiteral("O'Brien")));
    EXPECT_EQ(bound.params.at(1).value, QVariant(qint64(5)));
}

// The host's numbers read as the clerk's do, in the locale's form: grouped
// thousands are thousands, and a number readable only by guessing is refused.
TEST(HostConditionTest, NumbersFollowTheLocaleAsTheClerksCriteriaDo)
{
    QLocale grouped;
    // Clears the option to omit group separators, which the C locale carries by default, so that
    // toString writes 390000 with its thousands grouped.
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    // The expected doubles have exact binary forms (.25 and .5), so they can be compared for
    // equality.
    const struct { QString number; double bound; } taken[] = {
        {grouped.toString(390000.0, 'f', 0), 390000},
        {grouped.toString(1234567.25, 'f', 2), 1234567.25},
        {QStringLiteral("-") + grouped.toString(2.5, 'f', 1), -2.5},
    };
    for (const auto& c : taken) {
        // Each number is tried bare and between single quotes; on a Float column both spellings
        // must bind the same double.
        for (const QString& literal : {c.number, QLatin1Char('\'') + c.number + QLatin1Char('\'')}) {
            const kit::QbeCondition condition = conditionOf(QStringLiteral("AND VAL_TRAN > ") + literal);
            ASSERT_EQ(condition.params.size(), 1) << literal.toStdString();
            EXPECT_EQ(condition.params.first().value, QVariant(c.bound)) << literal.toStdString();
        }
    }
    // A group separator followed by a single digit does not close a group of three, so "390",
    // separator, "5" must not be taken for 3905.
    const QString guessed = QStringLiteral("390") + grouped.groupSeparator() + QStringLiteral("5");
    EXPECT_THROW(conditionOf(QStringLiteral("AND VAL_TRAN > ") + guessed), rtl::Exception);
    // NRO_CONT is an Integer column, so two and a half is refused even though it is written
    // correctly for the locale.
    EXPECT_THROW(conditionOf(QStringLiteral("AND NRO_CONT = 2") + grouped.decimalPoint() + QStringLiteral("5")), rtl::Exception);
}

// A bare literal that begins with digits and is no number is refused as a
// number, with the form to write it in.
TEST(HostConditionTest, ANumberThatCannotBeReadIsRefusedWithItsForm)
{
    // Covers an exponent, a separator with nothing after it, trailing letters, a hexadecimal
    // prefix and mixed separators.
    for (const char* literal : {"1e5", "5,", "5.", "12abc", "0x10", "1.2.3,4,5"}) {
        try {
            conditionOf(QStringLiteral("VAL_TRAN > ") + QString::fromUtf8(literal));
            // Records the failure without leaving the loop, so one accepted literal does not hide
            // the result of the others.
            ADD_FAILURE() << literal << " accepted";
        } catch (const rtl::Exception& refusal) {
            // The expected form comes from expectedNumberForm(), so the test follows a change in
            // its wording.
            EXPECT_TRUE(refusal.message().contains(rtl::expectedNumberForm())) << refusal.message().toStdString();
            EXPECT_TRUE(refusal.message().contains(QString::fromUtf8(literal))) << refusal.message().toStdString();
        }
    }
}

TEST(HostConditionTest, RefusesAnythingElse)
{
    // In order: OR, a second statement, both comment styles, a subquery, a column on the
    // right-hand side, an unknown column, text for an integer column, an unclosed quote, an AND
    // with nothing after it, and a function around the column.
    const char* refused[] = {
        "AND COD_CONC = '1' OR 1=1",
        "AND COD_CONC = '1'; DELETE FROM NM_DMOVS",
        "AND COD_CONC = '1' -- comment",
        "AND COD_CONC = '1' /* x */",
        "AND NRO_CONT IN (SELECT 1)",
        "AND NRO_CONT = NRO_CONT",
        "AND COD_OTRA = 1",
        "AND NRO_CONT = 'abc'",
        "AND COD_CONC = 'sin cerrar",
        "AND COD_CONC = '1' AND",
        "AND UPPER(COD_CONC) = 'A'",
    };
    for (const char* text : refused)
        EXPECT_THROW(conditionOf(QString::fromUtf8(text)), rtl::Exception) << text;
}

// A date written bare reads as a number and a stray "/": the refusal says
// that dates go in quotes.
TEST(HostConditionTest, ABareDateIsRefusedNamingTheQuotes)
{
    // The last case has no stray sign: 30 is a readable number, but FEC_PROC is a DateTime column,
    // so the refusal must still point to the quotes.
    for (const char* text : {"FEC_PROC = 30/09/2024", "FEC_PROC >= 2024-09-30", "AND FEC_PROC < 30"}) {
        try {
            conditionOf(QString::fromUtf8(text));
            ADD_FAILURE() << text << " accepted";
        } catch (const rtl::Exception& refusal) {
            EXPECT_TRUE(refusal.message().contains(QStringLiteral("entre comillas simples"))) << refusal.message().toStdString();
        }
    }
    // The counterpart: the same kind of comparison passes once the date is quoted, so it is the
    // bare form that is refused and not the column.
    EXPECT_NO_THROW(conditionOf(QStringLiteral("FEC_PROC = '2024-09-30'")));
}
