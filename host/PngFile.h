#pragma once
// A window's picture written as PNG, quickly: every row unfiltered and
// deflated at zlib's fastest level. On a window's flat colours that costs a
// third of what trying every filter per row costs (Qt's writer) and makes a
// file no larger; the pixels are the same.

class QImage;
class QIODevice;

// Writes `image` to `file`, open for writing; false when it could not be written.
bool writePngFile(const QImage& image, QIODevice& file);
