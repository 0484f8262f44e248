// The key order given to statements without an order of their own, and left
// off those that order or cut their rows, however the clause is written.
#include "platform/appserver/KeyOrder.h"

#include <gtest/gtest.h>

namespace {

// Runs each statement through orderedByKey and checks the text that comes back. The true cases
// hide ORDER BY or LIMIT in a string, a quoted name, a comment or a subquery, where they don't
// order or cut the outer rows.
TEST(KeyOrderTest, OrdersByTheKeyOnlyStatementsThatGiveNoOrder)
{
    const struct {
        const char* sql;
        bool ordered;
    } cases[] = {
        {"SELECT * FROM NM_DMOVS", true},
        {"SELECT * FROM NM_DMOVS\r\nWHERE COD_EMPR = 3\r\n", true},
        {"SELECT * FROM NM_DMOVS WHERE MOV_DESC = 'ORDER BY X'", true},
        {"SELECT * FROM NM_DMOVS WHERE \"ORDER\" = 1 -- ORDER BY X", true},
        {"SELECT * FROM NM_DMOVS WHERE ID_DMOV IN (SELECT ID_DMOV FROM NM_DMOVS ORDER BY 1 LIMIT 3)", true},
        {"SELECT * FROM NM_DMOVS /* LIMIT */ WHERE COD_EMPR = 3;  ", true},
        {"SELECT * FROM NM_DMOVS ORDER BY VAL_TRAN", false},
        {"select * from nm_dmovs order\n  by val_tran desc", false},
        {"SELECT * FROM NM_DMOVS LIMIT 10", false},
        {"SELECT * FROM NM_DMOVS FETCH FIRST 5 ROWS ONLY", false},
    };
    for (const auto& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        const QString result = appserver::orderedByKey(sql, QStringLiteral("ID_DMOV"));
        if (c.ordered) {
            // The line break matters: after a statement ending in "-- ORDER BY X", a clause on the
            // same line would be part of the comment.
            EXPECT_TRUE(result.endsWith(QLatin1String("\nORDER BY ID_DMOV"))) << c.sql;
            EXPECT_FALSE(result.contains(QLatin1Char(';'))) << "one statement still: " << c.sql;
            // The statement's own text must survive up to its outer spaces and one final
            // semicolon: "COD_EMPR = 3;  " is compared as "COD_EMPR = 3".
            EXPECT_TRUE(result.startsWith(sql.trimmed().chopped(sql.trimmed().endsWith(QLatin1Char(';')) ? 1 : 0))) << c.sql;
        } else {
            EXPECT_EQ(result, sql);
        }
    }
    EXPECT_EQ(appserver::orderedByKey(QStringLiteral("SELECT 1"), QString()), QStringLiteral("SELECT 1")) << "no key, no order";
}

} // namespace
