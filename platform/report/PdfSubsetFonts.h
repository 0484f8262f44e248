#pragma once
// The objects of a QPdfWriter's document that the incremental update
// replaces, picked out of the bytes as the writer writes them, so nothing
// it wrote is read back or moved: its font dictionaries, its pages and their
// resources. The writer embeds only the glyphs a document uses but names its
// fonts without the "ABCDEF+" tag that tells a reader the font is a subset;
// renamed copies of the font dictionaries carry the tag.

#include <QByteArray>
#include <unordered_map>
#include <vector>

namespace report {

// An indirect object: its number and what lies between "N 0 obj" and "endobj".
struct PdfObject {
    qint64 number = 0;
    QByteArray body;
};

// Six capital letters derived from the description of a subset.
QByteArray subsetTag(const QByteArray& description);

class PdfObjectScanner {
public:
    // The writer's bytes, in order, in pieces of any size.
    void scan(const char* data, qint64 size);

    // The font, CID font and descriptor of every embedded TrueType subset
    // seen, named "TAG+Name", the tag derived from the CID font's dictionary
    // (its name and the widths of its glyphs in subset order).
    std::vector<PdfObject> taggedFonts() const;

    // The page dictionaries, in the order of the pages.
    std::vector<PdfObject> pages() const;
    // A resource dictionary (or font dictionary) seen; null if none has that number.
    const PdfObject* object(qint64 number) const;

private:
    bool takeObject();

    QByteArray pending_;      // the last bytes, where an object kept may begin, or the one being read
    bool inObject_ = false;   // pending_ starts with the header of an object kept
    std::vector<PdfObject> objects_;
    std::unordered_map<qint64, size_t> byNumber_;   // index into objects_
};

} // namespace report
