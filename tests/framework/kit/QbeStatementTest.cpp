// Placement of criteria in a statement: before the ordering, after WHERE.

#include "framework/kit/QbeStatement.h"

#include <gtest/gtest.h>

// Runs literal statements through the two kit functions and compares whole results: text goes in
// front of a trailing ORDER BY, or at the end when there is none, and a condition gets its joining
// word first.
TEST(QbeStatementTest, PutsTextBeforeOrderBy)
{
    // White space before the insertion point is dropped: "A = 1\r\norder  by B\r\n" with " AND C =
    // 2" gives "A = 1 AND C = 2 order  by B\r\n". The keyword is found in lower case and across
    // two spaces.
    const struct { const char* statement; const char* text; const char* expected; } cases[] = {
        {"SELECT * FROM T", " WHERE 1=0", "SELECT * FROM T WHERE 1=0"},
        {"SELECT * FROM T\r\n", " WHERE 1=0", "SELECT * FROM T WHERE 1=0"},
        {"SELECT * FROM T WHERE A = 1 ORDER BY B", " AND 1=0", "SELECT * FROM T WHERE A = 1 AND 1=0 ORDER BY B"},
        {"SELECT * FROM T\r\nWHERE A = 1\r\norder  by B\r\n", " AND C = 2",
         "SELECT * FROM T\r\nWHERE A = 1 AND C = 2 order  by B\r\n"},
        {"SELECT * FROM T ORDER BY B", "", "SELECT * FROM T ORDER BY B"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kit::insertBeforeOrderBy(QString::fromLatin1(c.statement), QString::fromLatin1(c.text)).toStdString(),
                  c.expected);
}

TEST(QbeStatementTest, JoinsTheConditionWithWhereOrAnd)
{
    // The flag tells whether the statement already has a WHERE: false joins with WHERE, true with
    // AND.
    EXPECT_EQ(kit::withCondition("SELECT * FROM T", "A = 1", false), "SELECT * FROM T WHERE A = 1");
    EXPECT_EQ(kit::withCondition("SELECT * FROM T WHERE B = 2 ORDER BY C", "A = 1", true),
              "SELECT * FROM T WHERE B = 2 AND A = 1 ORDER BY C");
    EXPECT_EQ(kit::withCondition("SELECT * FROM T ORDER BY C", "", true), "SELECT * FROM T ORDER BY C");
}
