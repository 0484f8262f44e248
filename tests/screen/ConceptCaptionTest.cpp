// The concept caption per movement type: exact, case-sensitive, and the
// types without a caption of their own keep the one shown.

#include "screen/ConceptCaption.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char16_t* type;
    const char16_t* caption;   // null: the caption is kept
};

const Case kCases[] = {
    {u"", u""},
    {u"N", u"Concepto"},
    {u"A", u"Aporte Parafiscal"},
    {u"P", u"Provisión"},
    {u"S", u"Entidad"},
    {u"O", nullptr},
    {u"n", nullptr},
    {u"s", nullptr},
    {u"N ", nullptr},
    {u"X", nullptr},
};

class ConceptCaptionTest : public testing::TestWithParam<Case> {};

TEST_P(ConceptCaptionTest, CaptionForType)
{
    const std::optional<QString> caption = conceptCaptionFor(QString::fromUtf16(GetParam().type));
    if (GetParam().caption)
        EXPECT_EQ(caption, QString::fromUtf16(GetParam().caption));
    else
        EXPECT_FALSE(caption.has_value()) << caption->toStdString();
}

std::string caseName(const testing::TestParamInfo<Case>& caseInfo)
{
    QString name = QString::fromUtf16(caseInfo.param.type).replace(u' ', u'_');
    return "Type" + std::to_string(caseInfo.index) + "_" + name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Types, ConceptCaptionTest, testing::ValuesIn(kCases), caseName);

} // namespace
