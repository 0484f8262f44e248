// The movement filter as a condition on the alias M: where the cut starts
// and stops, which occurrences are qualified, and when the result is empty.

#include "screen/AccountCondition.h"

#include <gtest/gtest.h>

namespace {

// One filter text and the exact result wanted for it. Blanks count: where a text goes on to an
// ordering, the blank before it stays in the result.
struct Case {
    const char* name;
    const char* commandText;
    const char* expected;
};

// The cut runs from the first COD_EMPR, found in either case, up to the ordering or the end of the
// text. Without a company it starts at the first character and takes one character more, so "...
// CUE_CODI = '1' ORDER BY FEC_PROC" ends in "'1' O". Only upper-case column names gain the "M."
// prefix, and a text naming neither column ahead of its ordering gives an empty result.
const Case kCases[] = {
    {"CompanyAndAccountUpToTheOrderingKeepTheBlankBeforeIt",
     "SELECT * FROM NM_DMOVS WHERE COD_EMPR = 7 AND CUE_CODI = '1105' ORDER BY FEC_PROC",
     "M.COD_EMPR = 7 AND M.CUE_CODI = '1105' "},
    {"DesignTextGivesNothing", "SELECT * FROM NM_DMOVS", ""},
    {"LowerCaseCompanyIsFoundButNotQualified", "SELECT * FROM NM_DMOVS WHERE cod_empr = 7", "cod_empr = 7"},
    {"WithoutOrderingRunsToTheEnd", "SELECT * FROM NM_DMOVS WHERE COD_EMPR = 3 AND VAL_TRAN > 10",
     "M.COD_EMPR = 3 AND VAL_TRAN > 10"},
    {"EveryUpperCaseOccurrenceIsQualified", "SELECT * FROM NM_DMOVS WHERE COD_EMPR = 3 OR COD_EMPR = 5",
     "M.COD_EMPR = 3 OR M.COD_EMPR = 5"},
    {"MixedCaseAccountOnlyTheUpperOneQualified",
     "SELECT * FROM NM_DMOVS WHERE COD_EMPR = 3 AND (cue_codi = '1' OR CUE_CODI = '2')",
     "M.COD_EMPR = 3 AND (cue_codi = '1' OR M.CUE_CODI = '2')"},
    {"NoCompanyCutStartsAtTheFirstCharacter", "SELECT * FROM NM_DMOVS WHERE CUE_CODI = '1105'",
     "SELECT * FROM NM_DMOVS WHERE M.CUE_CODI = '1105'"},
    {"NoCompanyWithOrderingStopsOnItsFirstLetter", "SELECT * FROM NM_DMOVS WHERE CUE_CODI = '1' ORDER BY FEC_PROC",
     "SELECT * FROM NM_DMOVS WHERE M.CUE_CODI = '1' O"},
    {"OrderingBeforeTheCompanyGivesNothing", "SELECT * FROM NM_DMOVS ORDER BY COD_EMPR", ""},
    {"CompanyOnlyInTheOrderingGivesNothing", "SELECT * FROM NM_DMOVS WHERE VAL_TRAN > 0 ORDER BY CUE_CODI", ""},
    {"LowerCaseOrderingIsFound", "SELECT * FROM NM_DMOVS WHERE COD_EMPR = 7 order by FEC_PROC", "M.COD_EMPR = 7 "},
    {"EmptyText", "", ""},
};

class AccountConditionTest : public testing::TestWithParam<Case> {};

TEST_P(AccountConditionTest, GivesTheQualifiedCondition)
{
    EXPECT_EQ(accountCondition(QString::fromUtf8(GetParam().commandText)), QString::fromUtf8(GetParam().expected));
}

// The case's name becomes the test's suffix, so each must be unique and made of letters, digits or
// underscores; googletest rejects blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(Texts, AccountConditionTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
