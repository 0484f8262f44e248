// The host's additional condition: accepted forms become criteria, anything
// beyond plain comparisons joined by AND is refused.

#include "framework/kit/HostCondition.h"

#include "platform/rtl/Exception.h"
#include "tests/framework/kit/WrittenCondition.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

using dataset::FieldType;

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
    return kit::qbeCondition(kit::parseHostCondition(text, movementColumn), {});
}

} // namespace

TEST(HostConditionTest, ReadsComparisonsJoinedByAnd)
{
    const struct { const char* text; const char* condition; } cases[] = {
        {"AND COD_CONC = '100'", "RTRIM(COD_CONC) = '100'"},
        {"  and nro_cont >= 5 AND VAL_TRAN <> 1.5", "NRO_CONT >= 5 AND VAL_TRAN <> 1.5"},
        {"NRO_CONT < -3", "NRO_CONT < -3"},
        {"AND COD_CONC = 'O''Brien'", "RTRIM(COD_CONC) = 'O''Brien'"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kit_testing::writtenCondition(conditionOf(QString::fromUtf8(c.text))).toStdString(), c.condition) << c.text;
    // The values travel as parameters, not in the text.
    const kit::QbeCondition bound = conditionOf(QStringLiteral("AND COD_CONC = 'O''Brien' AND NRO_CONT >= 5"));
    EXPECT_EQ(bound.text, "RTRIM(COD_CONC) = :QBE1 AND NRO_CONT >= :QBE2");
    ASSERT_EQ(bound.params.size(), 2);
    EXPECT_EQ(bound.params.at(0).value, QVariant(QStringLiteral("O'Brien")));
    EXPECT_EQ(bound.params.at(1).value, QVariant(qint64(5)));
}

TEST(HostConditionTest, RefusesAnythingElse)
{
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
    for (const char* text : {"FEC_PROC = 30/09/2024", "FEC_PROC >= 2024-09-30", "AND FEC_PROC < 30"}) {
        try {
            conditionOf(QString::fromUtf8(text));
            ADD_FAILURE() << text << " accepted";
        } catch (const rtl::Exception& refusal) {
            EXPECT_TRUE(refusal.message().contains(QStringLiteral("entre comillas simples"))) << refusal.message().toStdString();
        }
    }
    EXPECT_NO_THROW(conditionOf(QStringLiteral("FEC_PROC = '2024-09-30'")));
}

// Amounts as the report prints them in Colombian Spanish reach the criteria
// whole; "400.000" alone, which the C form reads as 400, is refused.
TEST(HostConditionTest, AnAmountWithTheLocalesSeparatorsIsReadAndAnAmbiguousOneRefused)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Colombia));
    const struct { const char* text; double value; } read[] = {
        {"VAL_TRAN < 400.000,00", 400000},
        {"VAL_TRAN > 1000,5", 1000.5},
        {"VAL_TRAN >= 1.234.567,89", 1234567.89},
        {"VAL_TRAN <> 1.5", 1.5},
    };
    for (const auto& c : read) {
        const kit::QbeCondition condition = conditionOf(QString::fromUtf8(c.text));
        ASSERT_EQ(condition.params.size(), 1) << c.text;
        EXPECT_DOUBLE_EQ(condition.params.at(0).value.toDouble(), c.value) << c.text;
    }
    try {
        conditionOf(QStringLiteral("VAL_TRAN < 400.000"));
        ADD_FAILURE() << "400.000 accepted";
    } catch (const rtl::Exception& refusal) {
        EXPECT_TRUE(refusal.message().contains(QStringLiteral("400 o como 400000"))) << refusal.message().toStdString();
    }
    QLocale::setDefault(before);
}
