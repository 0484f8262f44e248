// The screen's font has text height 14 at 96 dots per inch and grows with
// the scale; design rectangles scale as a whole.

#include "screen/ScreenScale.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// QFontInfo reports the font the system really picked, not the one asked for, so a machine without
// Arial passes through Liberation Sans, whose metrics match.
TEST(ScreenScaleTest, FontIsArialOrItsMetricTwinWithTextHeight14)
{
    const QFont font = screenFont(1);
    EXPECT_EQ(QFontMetrics(font).height(), 14);
    const QString family = QFontInfo(font).family();
    EXPECT_TRUE(family == QLatin1String("Arial") || family == QLatin1String("Liberation Sans")) << family.toStdString();
}

TEST(ScreenScaleTest, FontGrowsWithTheScaleWithoutPassingTheScaledHeight)
{
    // The bound is the rounded product: 14 * 1.25 = 17.5 gives 18, so 15 to 18 pass there; 1.5
    // allows up to 21 and 2.0 up to 28.
    for (const double scale : {1.25, 1.5, 2.0}) {
        const int height = QFontMetrics(screenFont(scale)).height();
        EXPECT_LE(height, qRound(14 * scale)) << scale;
        EXPECT_GT(height, 14) << scale;
    }
}

TEST(ScreenScaleTest, RectanglesScaleAndRound)
{
    EXPECT_EQ(scaledRect(598, 243, 114, 110, 1), QRect(598, 243, 114, 110));
    // Halves round up: 561 * 1.5 = 841.5 gives 842 and 93 * 1.5 = 139.5 gives 140.
    EXPECT_EQ(scaledRect(561, 93, 24, 24, 1.5), QRect(842, 140, 36, 36));
    EXPECT_EQ(scaledRect(8, 14, 60, 22, 1.25), QRect(10, 18, 75, 28));
}

TEST(ScreenScaleTest, OffscreenScreenIsTheDesignScale)
{
    QWidget widget;
    EXPECT_DOUBLE_EQ(layoutScale(widget), 1.0);
}

} // namespace
