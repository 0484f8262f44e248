// Parsing report texts into literals and expressions.
#include "platform/report/TextTemplate.h"

#include <gtest/gtest.h>

using namespace report;
using Kind = TextSegment::Kind;

// Runs a table of texts through parseTextTemplate and compares the segments one by one, in order.
// A Field puts the data set in first and the column in second; Literal, Variable and Count use
// first alone, and the page, date and time kinds leave both empty.
TEST(TextTemplate, SplitsLiteralsAndEveryKindOfExpression)
{
    // The edge rows: blanks inside brackets are ignored, a bracket that never closes stays literal
    // text, and an empty text gives no segments at all.
    const struct {
        const char* text;
        std::vector<TextSegment> expected;
    } cases[] = {
        {"Identificación", {{Kind::Literal, QStringLiteral("Identificación"), {}}}},
        {"NIT: [QryGnEmpre.\"NIT_EMPR\"]",
         {{Kind::Literal, QStringLiteral("NIT: "), {}}, {Kind::Field, QStringLiteral("QryGnEmpre"), QStringLiteral("NIT_EMPR")}}},
        {"[PAGE#]/[TOTALPAGES#]", {{Kind::Page, {}, {}}, {Kind::Literal, QStringLiteral("/"), {}}, {Kind::TotalPages, {}, {}}}},
        {"[DATE] [ TIME ]", {{Kind::Date, {}, {}}, {Kind::Literal, QStringLiteral(" "), {}}, {Kind::Time, {}, {}}}},
        {"[COUNT(MasterData1)]", {{Kind::Count, QStringLiteral("MasterData1"), {}}}},
        {"ZelvaR: [gStNomProg]", {{Kind::Literal, QStringLiteral("ZelvaR: "), {}}, {Kind::Variable, QStringLiteral("gStNomProg"), {}}}},
        {"a [sin cierre", {{Kind::Literal, QStringLiteral("a [sin cierre"), {}}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TextTemplate parsed = parseTextTemplate(QString::fromUtf8(c.text));
        // Must stop the test on a mismatch, because the loop indexes both vectors by the parsed
        // size.
        ASSERT_EQ(parsed.size(), c.expected.size());
        for (size_t i = 0; i < parsed.size(); ++i) {
            EXPECT_EQ(parsed[i].kind, c.expected[i].kind) << i;
            EXPECT_EQ(parsed[i].first, c.expected[i].first) << i;
            EXPECT_EQ(parsed[i].second, c.expected[i].second) << i;
        }
    }
}
