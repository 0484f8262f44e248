/*
 * Checks SepararParametros, which takes a text by reference, leaves its items in the list behind
 * the global gSlParams and turns the text itself into the condition it found. A table pairs each
 * input with both expected results and runs through one parameterised test; two plain tests look
 * at the list across calls and at very long input. The global is shared by all of them, so every
 * test parses a text of its own before it reads the list.
 */
#include "framework/norma/FrameworkGlobals.h"
#include "module/ParameterParser.h"

#include <cctype>
#include <gtest/gtest.h>

namespace {

struct ParserCase {
    const char* text;
    QStringList items;
    // What the text must hold after the call, empty when there is no condition. The first
    // condition wins: 7 "AND A = 1" "AND B = 2" 8 leaves AND A = 1, and the second one is not kept
    // as an item either.
    const char* condition;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParserCase.
void PrintTo(const ParserCase& c, std::ostream* os) { *os << '[' << c.text << ']'; }

// The case's number and its text with every other character than a letter
// or a digit as "_": Case08_12__AND_COD_CCOS___10_.
std::string caseName(const ::testing::TestParamInfo<ParserCase>& info)
{
    std::string name = (info.index < 10 ? "Case0" : "Case") + std::to_string(info.index) + '_';
    // The cast matters because isalnum is undefined for a negative char, which a UTF-8 byte can
    // be.
    for (const char* c = info.param.text; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

class SepararParametrosTable : public ::testing::TestWithParam<ParserCase> {};

TEST_P(SepararParametrosTable, SplitsItemsAndCondition)
{
    const ParserCase& c = GetParam();
    QString text = QString::fromUtf8(c.text);
    SepararParametros(text);
    // Fatal, because the next line dereferences the pointer.
    ASSERT_NE(gSlParams, nullptr);
    EXPECT_EQ(*gSlParams, c.items);
    EXPECT_EQ(text, QString::fromUtf8(c.condition));
}

INSTANTIATE_TEST_SUITE_P(Cases, SepararParametrosTable, ::testing::Values(
    ParserCase{"100 200 300", {"100", "200", "300"}, ""},
    ParserCase{"A  B   C", {"A", "B", "C"}, ""},
    ParserCase{"abc def abc", {"abc", "def", "abc"}, ""},
    ParserCase{"\"CENTRO NORTE\" 7", {"CENTRO NORTE", "7"}, ""},
    ParserCase{"a \"b c\" d", {"a", "b c", "d"}, ""},
    ParserCase{"\"a b\"\"c d\"", {"a b", "c d"}, ""},
    ParserCase{"\"  relleno  \" 9", {"relleno", "9"}, ""},
    ParserCase{"12 \"AND COD_CCOS = 10\"", {"12"}, "AND COD_CCOS = 10"},
    ParserCase{"7 \"AND A = 1\" \"AND B = 2\" 8", {"7", "8"}, "AND A = 1"},
    ParserCase{"\"AND A = 1\" 5 \"and B = 2\"", {"5"}, "AND A = 1"},
    ParserCase{"A AND B", {"A", "B"}, "AND"},
    ParserCase{"ANDINO 7", {"7"}, "ANDINO"},
    ParserCase{"  100 200", {"", "100", "200"}, ""},
    ParserCase{"  \"AND X = 1\"", {""}, "AND X = 1"},
    ParserCase{"\"sin cierre 5", {"", "sin", "cierre", "5"}, ""},
    ParserCase{"\"\"", {""}, ""},
    ParserCase{"100\t200 300", {"100\t200", "300"}, ""},
    // Beyond the table: trailing control characters, a lower-case condition
    // first in the list, a quote inside a word kept as an ordinary character.
    ParserCase{"5 6\r\n", {"5", "6"}, ""},
    ParserCase{"\"and x = 1\" \"AND y = 2\"", {}, "and x = 1"},
    ParserCase{"ab\"cd ef", {"ab\"cd", "ef"}, ""},
    ParserCase{"\"a\"b", {"a", "b"}, ""}
), caseName);

TEST(SepararParametros, ReplacesTheListOfAnEarlierRun)
{
    QString first = QStringLiteral("1 2");
    SepararParametros(first);
    QStringList* earlier = gSlParams;
    QString second = QStringLiteral("3");
    SepararParametros(second);
    // Only the addresses are compared; the earlier list is not read after the second call.
    EXPECT_NE(gSlParams, earlier);
    EXPECT_EQ(*gSlParams, QStringList{QStringLiteral("3")});
}

TEST(SepararParametros, TextsBeyondTheSixteenBitCountersAreParsedWhole)
{
    // 40,000 items of "x", well past 32,767 characters and items.
    QString text;
    // Two characters a round give 80,000 in all, and the last blank parts the final x from the
    // quoted condition.
    for (int i = 0; i < 40000; ++i)
        text += QStringLiteral("x ");
    text += QStringLiteral("\"AND Z = 1\"");
    SepararParametros(text);
    EXPECT_EQ(gSlParams->size(), 40000);
    EXPECT_EQ(gSlParams->last(), QStringLiteral("x"));
    EXPECT_EQ(text, QStringLiteral("AND Z = 1"));

    // 70,000 characters in a single item also exceed 65,535, the limit of an unsigned 16-bit
    // counter.
    QString oneLongItem(70000, u'y');
    SepararParametros(oneLongItem);
    ASSERT_EQ(gSlParams->size(), 1);
    EXPECT_EQ(gSlParams->first().size(), 70000);
}

} // namespace
