// Named placeholders to positional ones.
#include "platform/appserver/NamedParams.h"

#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

using appserver::bindNamedParams;
using dataset::FieldType;

namespace {

// Placeholder maker handed to the binder; positions count from 1, so the first placeholder becomes
// $1.
QString dollar(int n) { return QStringLiteral("$%1").arg(n); }

TEST(NamedParamsTest, RewritesPlaceholdersAndLeavesLiteralsAlone)
{
    // A name used twice takes two positions and two values, as the first case shows with $1 and
    // $2. Colons in quoted text, quoted identifiers, both comment styles and the :: cast stay as
    // they are. A line comment ends at its newline, so the :codempr after it is rewritten.
    const struct {
        const char* sql;
        const char* expected;
        int values;
    } cases[] = {
        {"select * from t where a = :codempr and b = :CODEMPR", "select * from t where a = $1 and b = $2", 2},
        {"select ':codempr', \":x\" from t -- :codempr\nwhere x::int = :codempr",
         "select ':codempr', \":x\" from t -- :codempr\nwhere x::int = $1", 1},
        {"select 'it''s :codempr' /* :codempr */ from t", "select 'it''s :codempr' /* :codempr */ from t", 0},
        {"select a from t where a. cod_empr = :PCodEmpr", "select a from t where a. cod_empr = $1", 1},
    };
    const dataset::ParamList params{{QStringLiteral("codempr"), FieldType::SmallInt, 3}};
    for (const auto& c : cases) {
        // Both parameters go to every case, so one the statement doesn't name must add no value:
        // the third case binds none. Names match whatever their case, as :PCodEmpr finds pcodempr.
        const auto bound = bindNamedParams(QLatin1String(c.sql), params + dataset::ParamList{{QStringLiteral("pcodempr"), FieldType::SmallInt, 5}}, dollar);
        EXPECT_EQ(bound.sql, QLatin1String(c.expected)) << c.sql;
        EXPECT_EQ(bound.values.size(), c.values) << c.sql;
    }
}

TEST(NamedParamsTest, ConvertsValuesByTheParameterType)
{
    // The declared type decides the conversion, not the type of the value given: the text "7"
    // under SmallInt comes out as a 64-bit 7. FixedChar loses its trailing blanks, a DateTime
    // becomes text with seconds, and a null stays null.
    const dataset::ParamList params{{QStringLiteral("e"), FieldType::SmallInt, QStringLiteral("7")},
                                    {QStringLiteral("f"), FieldType::Float, 1000300000.0},
                                    {QStringLiteral("d"), FieldType::DateTime, QDateTime(QDate(2024, 2, 29), QTime(8, 5))},
                                    {QStringLiteral("c"), FieldType::FixedChar, QStringLiteral("AB   ")},
                                    {QStringLiteral("n"), FieldType::String, QVariant()}};
    const auto bound = bindNamedParams(QStringLiteral(":e :f :d :c :n"), params, dollar);
    ASSERT_EQ(bound.values.size(), 5);
    EXPECT_EQ(bound.values.at(0).metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(bound.values.at(0).toLongLong(), 7);
    EXPECT_EQ(bound.values.at(1).toDouble(), 1000300000.0);
    EXPECT_EQ(bound.values.at(2).toString(), QStringLiteral("2024-02-29 08:05:00"));
    EXPECT_EQ(bound.values.at(3).toString(), QStringLiteral("AB"));
    EXPECT_TRUE(bound.values.at(4).isNull());
}

TEST(NamedParamsTest, TheSessionFillsItsOwnNamesAndMissingOnesAreNamed)
{
    // The caller sends a value under a name the session also fills. The session's list, the last
    // argument, must win, so "demo" is bound and "otro" is dropped.
    const dataset::ParamList forged{{QStringLiteral("ZS_USUARIO"), FieldType::String, QStringLiteral("otro")}};
    const auto bound = bindNamedParams(QStringLiteral("where u = :zs_usuario"), forged, dollar,
                                       {{QStringLiteral("ZS_USUARIO"), QStringLiteral("demo")}});
    EXPECT_EQ(bound.values.at(0).toString(), QStringLiteral("demo"));
    // Caught by hand because the message matters too: it has to carry the missing name, in upper
    // case.
    try {
        bindNamedParams(QStringLiteral("where a = :falta"), {}, dollar);
        FAIL() << "a missing parameter was bound";
    } catch (const rtl::Exception& error) {
        EXPECT_TRUE(error.message().contains(QLatin1String("FALTA")));
    }
    // A text that is no number can't be bound as Integer; it throws instead of turning into zero
    // or null.
    EXPECT_THROW(bindNamedParams(QStringLiteral(":e"), {{QStringLiteral("e"), FieldType::Integer, QStringLiteral("x")}}, dollar),
                 rtl::Exception);
}

TEST(NamedParamsTest, AStatementIsScannedOnceAndBoundWithTheValuesOfEachCall)
{
    // Counts the calls to the placeholder maker. Scanning the statement below makes two, one for
    // each name, so a total still at 2 after the second lookup shows that the text was not scanned
    // again.
    int placeholders = 0;
    appserver::ParsedStatements parsed([&placeholders](int n) {
        ++placeholders;
        return dollar(n);
    });
    const QString sql = QStringLiteral("select * from t where a = :codempr and b = :codempl");
    const appserver::ParsedStatement& first = parsed.of(sql);
    EXPECT_EQ(first.sql, QStringLiteral("select * from t where a = $1 and b = $2"));
    EXPECT_EQ(first.names, QStringList({"CODEMPR", "CODEMPL"}));
    EXPECT_EQ(parsed.of(QString(sql)).sql, first.sql);
    EXPECT_EQ(placeholders, 2) << "the same text is not scanned again";

    // Sent again with the same parameters, and with them named or ordered
    // otherwise: each name takes its own parameter's value every time.
    for (int employee : {10, 11, 12, 13, 14}) {
        // Employee 13 changes the letter case of the name, 12 swaps the two parameters, and 14
        // puts an unrelated one in front so that both positions shift. A position remembered from
        // the call before would pick the wrong value in 12 or 14; the result must stay 3 and then
        // the employee.
        const dataset::Param code{employee == 13 ? QStringLiteral("CODEMPL") : QStringLiteral("CodEmpl"),
                                  FieldType::Float, double(employee)};
        const dataset::Param company{QStringLiteral("codempr"), FieldType::SmallInt, 3};
        const dataset::Param other{QStringLiteral("codconc"), FieldType::SmallInt, 7};
        const dataset::ParamList params = employee == 12 ? dataset::ParamList{company, code}
                                        : employee == 14 ? dataset::ParamList{other, company, code}
                                                         : dataset::ParamList{code, company};
        EXPECT_EQ(appserver::namedValues(parsed.of(sql), params), (QVariantList{qint64(3), double(employee)}))
            << employee;
    }
    EXPECT_THROW(appserver::namedValues(parsed.of(sql), {{QStringLiteral("codempr"), FieldType::SmallInt, 3}}),
                 rtl::Exception)
        << "a parameter no longer sent is not taken from an earlier call";

    // Texts made from the last one, edited in place or cut, are other statements.
    QString edited = sql;
    // Turns :codempl into :codempr at the same length. The rewritten SQL is then the same as for
    // the first text, so only the names can tell a stale entry from a right one.
    edited[edited.size() - 1] = QLatin1Char('r');
    // The first 32 characters end inside the first placeholder, leaving :codem, and dropping the
    // last character leaves :codemp. The original text comes back between the others, so its entry
    // must survive them.
    const QString texts[] = {sql, edited, sql, sql.first(32), QStringView(sql).chopped(1).toString(), sql};
    for (const QString& text : texts) {
        // Parsing directly, with nothing kept between calls, gives the result the kept entry must
        // equal.
        const appserver::ParsedStatement expected = appserver::parseNamedParams(text, dollar);
        const appserver::ParsedStatement& found = parsed.of(text);
        EXPECT_EQ(found.sql, expected.sql) << text.toStdString();
        EXPECT_EQ(found.names, expected.names) << text.toStdString();
    }
}

} // namespace
