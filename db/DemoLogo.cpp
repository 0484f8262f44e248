// A banded BMP per company: its colour follows the company code.
#include "db/DemoLogo.h"

#include <QtEndian>

namespace db {

namespace {

// Assembles a whole bitmap file in memory: these helpers append header fields in little-endian
// order on any host, and demoLogo calls them in file order, then adds the pixels.
void put16(QByteArray& out, quint16 value) { char b[2]; qToLittleEndian(value, b); out.append(b, 2); }
void put32(QByteArray& out, quint32 value) { char b[4]; qToLittleEndian(value, b); out.append(b, 4); }

} // namespace

QByteArray demoLogo(int company)
{
    const int width = 96, height = 32;
    // Rows are padded to a multiple of four bytes: 96 pixels take 288, already a multiple, so no
    // padding results at this width.
    const int rowBytes = (width * 3 + 3) & ~3;
    const quint32 pixels = quint32(rowBytes * height);
    QByteArray bmp;
    bmp.append("BM", 2);
    put32(bmp, 54 + pixels);
    put32(bmp, 0);
    put32(bmp, 54);
    put32(bmp, 40);
    put32(bmp, quint32(width));
    put32(bmp, quint32(height));
    put16(bmp, 1);
    put16(bmp, 24);
    put32(bmp, 0);
    put32(bmp, pixels);
    put32(bmp, 2835);
    put32(bmp, 2835);
    put32(bmp, 0);
    put32(bmp, 0);
    // Stored blue, green, red: company 7 gives 280 % 256 = 24, 190 and 95.
    const char blue = char(40 * company % 256), green = char(120 + company * 10), red = char(200 - company * 15);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool band = (x / 8 + y / 8) % 2 == 0;
            bmp.append(band ? blue : char(255));
            bmp.append(band ? green : char(255));
            bmp.append(band ? red : char(255));
        }
        bmp.append(QByteArray(rowBytes - width * 3, '\0'));
    }
    return bmp;
}

} // namespace db
