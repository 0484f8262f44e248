#pragma once
// The subset tag of the fonts a QPdfWriter embeds. The writer embeds only the
// glyphs a document uses but names its fonts without the "ABCDEF+" tag that
// tells a reader the font is a subset. The font dictionaries are picked out
// of the bytes as the writer writes them; renamed copies of them go into the
// incremental update, so nothing the writer wrote is read back or moved.

#include <QByteArray>
#include <vector>

namespace report {

// An indirect object: its number and what lies between "N 0 obj" and "endobj".
struct PdfObject {
    qint64 number = 0;
    QByteArray body;
};

// Six capital letters derived from the description of a subset.
QByteArray subsetTag(const QByteArray& description);

class SubsetFontScanner {
public:
    // The writer's bytes, in order, in pieces of any size.
    void scan(const char* data, qint64 size);

    // The font, CID font and descriptor of every embedded TrueType subset
    // seen, named "TAG+Name", the tag derived from the CID font's dictionary
    // (its name and the widths of its glyphs in subset order).
    std::vector<PdfObject> taggedObjects() const;

private:
    bool takeObject();

    QByteArray pending_;      // the last bytes, where a font object may begin, or the one being read
    bool inObject_ = false;   // pending_ starts with a font object's header
    std::vector<PdfObject> fonts_;
};

} // namespace report
