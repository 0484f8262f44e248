// Comparing names without case: the ASCII shortcut answers as Qt's
// case-insensitive comparison does, also where a character outside ASCII
// folds onto an ASCII letter.
#include "platform/rtl/Conversions.h"

#include <gtest/gtest.h>

namespace {

TEST(ConversionsTest, NamesCompareWithoutCaseAsQtComparesThem)
{
    const struct {
        QString a;
        QString b;
    } pairs[] = {
        {QStringLiteral("pcodempr"), QStringLiteral("PCODEMPR")},
        {QStringLiteral("pcodempr"), QStringLiteral("pcodempl")},
        {QStringLiteral("Cod_Terc"), QStringLiteral("cod_terc")},
        {QStringLiteral("cod_terc"), QStringLiteral("cod_terc_")},
        {QStringLiteral("@[`{"), QStringLiteral("`{@[")},
        {QStringLiteral("año"), QStringLiteral("AÑO")},
        {QStringLiteral("kelvin"), QStringLiteral("\u212Aelvin")},
        {QStringLiteral("\U00010428x"), QStringLiteral("\U00010400X")},
        {QString(), QStringLiteral("")},
    };
    for (const auto& pair : pairs) {
        const bool expected = pair.a.compare(pair.b, Qt::CaseInsensitive) == 0;
        EXPECT_EQ(rtl::equalIgnoringCase(pair.a, pair.b), expected) << pair.a.toStdString() << " / " << pair.b.toStdString();
        EXPECT_EQ(rtl::equalIgnoringCase(pair.b, pair.a), expected) << pair.b.toStdString() << " / " << pair.a.toStdString();
    }
}

} // namespace
