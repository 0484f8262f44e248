// The module icon is a drawn 48 by 48 image with a transparent margin and
// the debit and credit arrows in their colours.

#include "screen/ModuleIcon.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

TEST(ModuleIconTest, Is48By48WithTheSheetAndBothArrows)
{
    const QIcon icon = moduleIcon();
    ASSERT_FALSE(icon.isNull());
    const QImage image = icon.pixmap(48, 48).toImage();
    ASSERT_EQ(image.size(), QSize(48, 48));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(image.pixelColor(15, 29), QColor(Qt::white));
    const QColor debit = image.pixelColor(36, 35);
    const QColor credit = image.pixelColor(43, 31);
    EXPECT_GT(debit.green(), debit.red()) << debit.name().toStdString();
    EXPECT_GT(credit.red(), credit.green()) << credit.name().toStdString();
}

} // namespace
