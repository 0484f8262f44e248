// The movement report's layout table: every fixed text fits its frame on one
// line in the report font, so no label is cut or wrapped on paper, and the
// papers a clerk picks in the page setup hold it or are refused.
#include "data/RptNmDmovsLayout.h"

#include "platform/report/PageRoom.h"
#include "platform/report/ReportFonts.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

TEST(RptNmDmovsLayout, EveryFixedTextFitsItsFrameOnOneLine)
{
    const ReportDefinition layout = rptNmDmovsLayout();
    int checked = 0;
    for (const Band& band : layout.bands)
        for (const ReportObject& object : band.objects) {
            if (object.kind != ObjectKind::Text || object.text.contains(u'['))
                continue;
            SCOPED_TRACE(object.text.toStdString());
            ++checked;
            EXPECT_LE(textWidthMm(object.text, object.font), object.rectMm.width());
        }
    EXPECT_GT(checked, 0);
}

// The widest values a clerk's data gives, in the frames of their fields.
TEST(RptNmDmovsLayout, TheWidestValuesFitTheirFieldFrames)
{
    const struct { const char* field; QString widest; } cases[] = {
        {"FEC_PROC", QStringLiteral("28/12/2024")},
        {"VAL_TRAN", QStringLiteral("99.999.999,99")},
        {"COD_EMPL", QStringLiteral("1234567890")},
        {"ARB_CSUC", QStringLiteral("SUC-0000000")},
    };
    const ReportDefinition layout = rptNmDmovsLayout();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.field);
        const QString expression = QStringLiteral("[QryNmDmovs.\"%1\"]").arg(QString::fromLatin1(test.field));
        const ReportObject* frame = nullptr;
        for (const Band& band : layout.bands)
            for (const ReportObject& object : band.objects)
                if (object.text == expression)
                    frame = &object;
        ASSERT_NE(frame, nullptr);
        EXPECT_LE(textWidthMm(test.widest, frame->font), frame->rectMm.width());
    }
}

// Letter and A4 upright hold the movement block with the report's margins;
// A5 upright would cut its right side off, and lying down holds it.
TEST(RptNmDmovsLayout, LetterAndA4HoldTheMovementBlockAndA5OnlyLyingDown)
{
    const struct {
        const char* paper;
        QSizeF sizeMm;
        bool landscape;
        bool holds;
    } cases[] = {
        {"Carta", {215.9, 279.4}, false, true},
        {"A4", {210, 297}, false, true},
        {"A5", {148, 210}, false, false},
        {"A5", {148, 210}, true, true},
    };
    const ReportDefinition layout = rptNmDmovsLayout();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.paper) + (c.landscape ? " lying" : " upright"));
        EXPECT_EQ(pageRoom(layout, {c.sizeMm, c.landscape, layout.page.marginsMm}).holds(), c.holds);
    }
}

} // namespace
