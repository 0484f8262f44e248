// The BMP export: one decodable image per page at the stated resolution.
#include "SampleReport.h"

#include "platform/report/BmpExporter.h"
#include "platform/report/ReportExport.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;
using report::testing::SampleReport;

TEST(BmpExporter, WritesOneImagePerPageAtTheStatedResolution)
{
    // Letter paper, 8.5 x 11 inches: 8.5 * 96 = 816 dots by 11 * 96 = 1056, and at 150 dpi 1275 by
    // 1650.
    const struct { int dpi; QSize size; } cases[] = {{96, {816, 1056}}, {150, {1275, 1650}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("movimientos.bmp"));
        SampleReport sample(7);
        BmpExporter exporter(path, c.dpi);
        ASSERT_TRUE(exportReport(sample.report, exporter));

        for (int page = 1; page <= 2; ++page) {
            QImage image;
            ASSERT_TRUE(image.load(BmpExporter::pagePath(path, page), "BMP")) << page;
            EXPECT_EQ(image.size(), c.size);
            const qreal dotsPerMm = c.dpi / 25.4;   // the logo fills 10..50 mm across, 12.5..32.5 mm down
            // The point 30, 22 mm lies near the logo's centre, so rounding to a whole dot cannot
            // miss it: at 96 dpi it is pixel 113, 83.
            EXPECT_EQ(QColor(image.pixel(qRound(30 * dotsPerMm), qRound(22 * dotsPerMm))), QColor(Qt::darkBlue));
            EXPECT_EQ(QColor(image.pixel(2, 2)), QColor(Qt::white));
        }
        // The sample has two pages; the loop above would not notice a stray third image.
        EXPECT_FALSE(QFile::exists(BmpExporter::pagePath(path, 3)));
        EXPECT_EQ(BmpExporter::pagePath(path, 2), dir.filePath(QStringLiteral("movimientos_000002.bmp")));
        // In a folder's listing the pages stand in their order.
        QStringList names;
        // The names are sorted as plain strings, so the zero padding of the number carries the
        // order: unpadded, 10 would come before 2.
        for (const int page : {1, 2, 10, 134, 6001})
            names << QFileInfo(BmpExporter::pagePath(path, page)).fileName();
        QStringList sorted = names;
        sorted.sort();
        EXPECT_EQ(sorted, names);
    }
}
