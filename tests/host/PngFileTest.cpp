// The screenshot's PNG writer against Qt's own: each picture reads back with
// the same pixels and resolution as the file Qt's writer makes of it.

#include "host/PngFile.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every channel varies across the picture, alpha too where the format has it.
QImage pattern(int width, int height, QImage::Format format)
{
    // Filled with straight alpha, so each channel is stored exactly as computed; the conversion at
    // the end does any premultiplying or reduction to 16 bits.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba((x * 7) & 0xff, (y * 13) & 0xff, (x * y) & 0xff, (x * 5 + y * 3 + 1) & 0xff));
    // About 96 dots per inch across and 72 down (3780 x 0.0254 = 96.01). The two differ so that a
    // writer that swapped them would be noticed.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(2835);
    return image.convertToFormat(format);
}

} // namespace

TEST(PngFile, PicturesReadBackAsQtsOwnFileOfThemDoes)
{
    QTemporaryDir dir;
    const struct {
        const char* name;
        QImage image;
    } cases[] = {
        {"opaque window picture", pattern(1024, 40, QImage::Format_RGB32)},
        {"odd width, one row", pattern(37, 1, QImage::Format_RGB32)},
        {"premultiplied alpha", pattern(61, 17, QImage::Format_ARGB32_Premultiplied)},
        {"straight alpha", pattern(5, 9, QImage::Format_ARGB32)},
        {"16-bit colour", pattern(33, 3, QImage::Format_RGB16)},
    };
    for (const auto& c : cases) {
        const QString ours = dir.filePath(QStringLiteral("ours.png"));
        const QString qts = dir.filePath(QStringLiteral("qts.png"));
        QFile file(ours);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(writePngFile(c.image, file)) << c.name;
        // Flushes what QFile still buffers, so the reader below sees the whole file.
        file.close();
        ASSERT_TRUE(c.image.save(qts, "PNG")) << c.name;
        QImageReader reader(ours);
        EXPECT_EQ(reader.format(), QByteArray("png")) << c.name;
        const QImage back = reader.read();
        const QImage expected(qts);
        ASSERT_FALSE(back.isNull()) << c.name;
        EXPECT_EQ(back.hasAlphaChannel(), c.image.hasAlphaChannel()) << c.name;
        // Both sides go to one format because images of different formats compare unequal. The
        // reference is Qt's file and not c.image, so any change of pixels on the way into a PNG
        // applies to both.
        EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32)) << c.name;
        EXPECT_EQ(back.dotsPerMeterX(), c.image.dotsPerMeterX()) << c.name;
        EXPECT_EQ(back.dotsPerMeterY(), c.image.dotsPerMeterY()) << c.name;
    }
}

// A device that is not open, one whose every write fails, and no picture.
TEST(PngFile, AFileThatCannotBeWrittenIsAnswered)
{
    QTemporaryDir dir;
    // Given a name but never opened, so there is nothing to write to.
    QFile closed(dir.filePath(QStringLiteral("closed.png")));
    EXPECT_FALSE(writePngFile(pattern(4, 4, QImage::Format_RGB32), closed));
    QFile full(QStringLiteral("/dev/full"));
    // On Linux each write to /dev/full fails as if the disk were full. Unbuffered makes that
    // failure show at the write itself, not at a later flush.
    ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    EXPECT_FALSE(writePngFile(pattern(4, 4, QImage::Format_RGB32), full));
    QFile empty(dir.filePath(QStringLiteral("empty.png")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    // The device is open and writable here, so the null picture alone has to cause the refusal.
    EXPECT_FALSE(writePngFile(QImage(), empty));
}
