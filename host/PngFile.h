#pragma once
// A window's picture written as PNG, quickly: every row unfiltered and
// deflated at zlib's fastest level. On a window's flat colours that costs a
// third of what trying every filter per row costs (Qt's writer) and makes a
// file no larger; the pixels are the same.

#include <QString>

class QImage;

// Writes `image` to `path`; false when the file could not be written.
bool writePngFile(const QImage& image, const QString& path);
