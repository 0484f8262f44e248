// Whether a page holds a report's layout: a block as wide as the movement
// report's on papers and margins a clerk may choose, each against what the
// page leaves from its left margin to the paper's edge and between its top
// and bottom margins.
#include "platform/report/PageRoom.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Headers of 25 and 8 mm, a 44 mm record reaching 195.9 mm across, a 10 mm
// summary and a 4 mm footer: 81 mm a page must hold, the summary apart.
ReportDefinition movementLike()
{
    ReportDefinition report;
    const struct {
        BandKind kind;
        qreal heightMm;
        qreal rightMm;
    } bands[] = {
        {BandKind::PageHeader, 25, 196}, {BandKind::ColumnHeader, 8, 195.9}, {BandKind::MasterData, 44, 195},
        {BandKind::Summary, 10, 193}, {BandKind::PageFooter, 4, 195.9},
    };
    for (const auto& each : bands) {
        Band band{each.kind, QStringLiteral("banda"), each.heightMm, false, {}, {}, {}};
        band.objects.push_back({ObjectKind::Text, {each.rightMm - 20, 0, 20, 4}, QStringLiteral("texto")});
        report.bands.push_back(std::move(band));
    }
    return report;
}

} // namespace

TEST(PageRoom, APageHoldsTheLayoutFromItsLeftMarginToThePapersEdgeAndOneRecordBetweenItsMargins)
{
    const struct {
        const char* what;
        PageSettings page;
        bool holds;
    } cases[] = {
        {"Carta", {{215.9, 279.4}, false, {10, 10, 10, 10}}, true},
        {"A4, into its right margin", {{210, 297}, false, {10, 10, 10, 10}}, true},
        {"A4, left margin 14", {{210, 297}, false, {14, 10, 10, 10}}, true},
        {"A4, left margin 14.1", {{210, 297}, false, {14.1, 10, 10, 10}}, false},
        {"A5 upright", {{148, 210}, false, {10, 10, 10, 10}}, false},
        {"A5 lying", {{148, 210}, true, {10, 10, 10, 10}}, true},
        {"Carta, 100 mm left", {{215.9, 279.4}, false, {100, 10, 10, 10}}, false},
        {"Carta, 99 mm top and bottom: 81.4 mm", {{215.9, 279.4}, false, {10, 99, 10, 99}}, true},
        {"Carta, 100 mm top and bottom: 79.4 mm", {{215.9, 279.4}, false, {10, 100, 10, 100}}, false},
        {"Carta lying, 70 mm top and bottom", {{215.9, 279.4}, true, {10, 70, 10, 70}}, false},
        {"Oficio lying", {{215.9, 330.2}, true, {10, 10, 10, 10}}, true},
    };
    const ReportDefinition report = movementLike();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PageRoom room = pageRoom(report, c.page);
        EXPECT_NEAR(room.neededMm.width(), 196, 1e-9);
        EXPECT_NEAR(room.neededMm.height(), 81, 1e-9) << "the summary may go on a page of its own";
        EXPECT_EQ(room.holds(), c.holds) << room.givenMm.width() << " x " << room.givenMm.height();
    }
}

TEST(PageRoom, TheRefusalGivesWhatTheReportNeedsAndWhatThePageLeaves)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Colombia));
    const PageRoom room = pageRoom(movementLike(), {{148, 210}, false, {10, 12.5, 10, 10}});
    const QString refusal = pageRoomRefusal(room);
    for (const char* figure : {"196,0 mm de ancho", "81,0 mm de alto", "138,0 × 187,5 mm"})
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(figure))) << figure << " in " << refusal.toStdString();
    QLocale::setDefault(before);
}
