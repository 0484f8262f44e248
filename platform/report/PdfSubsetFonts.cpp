// Picking fonts, pages and resources out of a PDF as it is written, and naming the font subsets.
#include "platform/report/PdfSubsetFonts.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <algorithm>
#include <iterator>
#include <map>

namespace report {
namespace {

// The openings of the objects kept, as QPdfWriter writes them: fonts (both
// "/Font" and "/FontDescriptor"), pages (not "/Pages") and resources.
const QByteArray markers[] = {QByteArrayLiteral("obj\n<< /Type /Font"), QByteArrayLiteral("obj\n<<\n/Type /Page\n"),
                              QByteArrayLiteral("obj\n<<\n/ColorSpace")};
// Must not be shorter than the longest marker, now 19 bytes, or one split between two writes would
// be lost.
constexpr qsizetype longestMarker = 20;
const QByteArray objectEnd = QByteArrayLiteral("endobj");
constexpr qsizetype headerKept = 32;                 // "\n1234567 0 " before the marker
constexpr qsizetype largestDictionary = 1 << 20;     // a CID font's widths of a large subset fit

QByteArray match(const QByteArray& body, const char* pattern)
{
    return QRegularExpression(QLatin1String(pattern)).match(QString::fromLatin1(body)).captured(1).toLatin1();
}

// Gives -1 when there is no such reference; no object has that number, so lookups with it simply
// fail.
qint64 reference(const QByteArray& body, const char* pattern)
{
    const QByteArray number = match(body, pattern);
    return number.isEmpty() ? -1 : number.toLongLong();
}

// The name without a tag another writer or the writer itself gave it.
QByteArray untagged(const QByteArray& name)
{
    static const QRegularExpression tagged(QStringLiteral("^[A-Z]{6}\\+"));
    return QString::fromLatin1(name).remove(tagged).toLatin1();
}

// Replaces the key's whole name up to the next delimiter: "/BaseFont /Sans" with QWERTY+Sans
// becomes "/BaseFont /QWERTY+Sans". A body without the key comes back unchanged.
QByteArray renamed(QByteArray body, const char* key, const QByteArray& name)
{
    const QRegularExpression entry(QStringLiteral("%1\\s*/[^\\s/<>\\[\\]()]+").arg(QLatin1String(key)));
    return QString::fromLatin1(body).replace(entry, QString::fromLatin1(QByteArray(key) + " /" + name)).toLatin1();
}

} // namespace

// The first six digest bytes each give a letter, so the same description has the same tag every
// time. A byte of 31 leaves 5 after division by 26 and gives F; uchar keeps the remainder from
// going negative.
QByteArray subsetTag(const QByteArray& description)
{
    const QByteArray digest = QCryptographicHash::hash(description, QCryptographicHash::Sha256);
    QByteArray tag;
    for (int i = 0; i < 6; ++i)
        tag.append(char('A' + uchar(digest[i]) % 26));
    return tag;
}

// The writer's chunks may end anywhere, so bytes collect in pending_ and whole objects are taken
// out until takeObject() needs more.
void PdfObjectScanner::scan(const char* data, qint64 size)
{
    pending_.append(data, size);
    while (takeObject()) {
    }
}

// Moves on through pending_ by one step; false when it needs more bytes.
bool PdfObjectScanner::takeObject()
{
    if (!inObject_) {
        qsizetype marker = -1;
        qsizetype markerSize = 0;
        for (const QByteArray& opening : markers) {
            const qsizetype at = pending_.indexOf(opening);
            // The earliest opening of any kind wins; taking a later one would drop the objects
            // before it.
            if (at >= 0 && (marker < 0 || at < marker)) {
                marker = at;
                markerSize = opening.size();
            }
        }
        if (marker < 0) {
            // Keeps the last 52 bytes, enough for a marker cut off at the end and the object
            // number before it: of 1000 bytes 948 go.
            pending_.remove(0, std::max<qsizetype>(0, pending_.size() - longestMarker - headerKept));
            return false;
        }
        const qsizetype header = pending_.lastIndexOf('\n', marker) + 1;
        static const QRegularExpression number(QStringLiteral("^\\d+ 0 $"));
        // Only a line start of the form "12 0 " makes this an object; otherwise the match is
        // passed over and the search goes on behind it.
        if (!number.match(QString::fromLatin1(pending_.mid(header, marker - header))).hasMatch()) {
            pending_.remove(0, marker + markerSize);
            return true;
        }
        // From here pending_ starts with the object's number, and inObject_ lets later calls go
        // straight to looking for the end.
        pending_.remove(0, header);
        inObject_ = true;
    }
    const qsizetype end = pending_.indexOf(objectEnd);
    if (end < 0) {
        if (pending_.size() > largestDictionary) {   // not a dictionary of ours: look on after it
            inObject_ = false;
            pending_.remove(0, pending_.size() - headerKept);
        }
        return false;
    }
    // In "12 0 obj\n<<" the number is 12 and the body starts at 9. The body keeps its line break
    // before endobj, which pdfUpdate() relies on when it writes the object again.
    const qsizetype bodyAt = pending_.indexOf("obj\n") + 4;
    objects_.push_back({pending_.left(pending_.indexOf(' ')).toLongLong(), pending_.mid(bodyAt, end - bodyAt)});
    // Holds an index and not a pointer, as objects_ may move its elements while it grows.
    byNumber_[objects_.back().number] = objects_.size() - 1;
    pending_.remove(0, end + objectEnd.size());
    inObject_ = false;
    return true;
}

// Keeps the order in which the pages were written, by which PdfHiddenText pairs them with its own.
std::vector<PdfObject> PdfObjectScanner::pages() const
{
    std::vector<PdfObject> pages;
    std::copy_if(objects_.begin(), objects_.end(), std::back_inserter(pages),
                 [](const PdfObject& object) { return object.body.startsWith("<<\n/Type /Page\n"); });
    return pages;
}

// The pointer leads into objects_, so it should not be kept while more bytes are scanned.
const PdfObject* PdfObjectScanner::object(qint64 number) const
{
    const auto found = byNumber_.find(number);
    return found == byNumber_.end() ? nullptr : &objects_[found->second];
}

// A subset's name stands in three places: the font that lists it under /DescendantFonts, the CID
// font and its descriptor. The first loop names the subsets, the others rewrite those places with
// the same name. The result is unsorted; pdfUpdate() orders it.
std::vector<PdfObject> PdfObjectScanner::taggedFonts() const
{
    std::map<qint64, const PdfObject*> byNumber;
    for (const PdfObject& font : objects_)
        byNumber[font.number] = &font;

    struct Subset {
        QByteArray name;   // "TAG+Name"
        qint64 descriptor;
    };
    std::map<qint64, Subset> subsets;   // by the CID font's number
    for (const PdfObject& font : objects_) {
        if (!font.body.contains("/Subtype /CIDFontType2"))
            continue;
        const qint64 descriptor = reference(font.body, "/FontDescriptor\\s+(\\d+)\\s+0\\s+R");
        const auto described = byNumber.find(descriptor);
        if (described == byNumber.end() || !described->second->body.contains("/FontFile2"))
            continue;   // not embedded: no subset to name
        // An existing tag is taken off first, so the name never carries two. The new one is drawn
        // from the whole CID font dictionary, descriptor reference included, so fonts of the same
        // name with different dictionaries are told apart.
        const QByteArray name = untagged(match(font.body, "/BaseFont\\s*/([^\\s/<>\\[\\]()]+)"));
        if (!name.isEmpty())
            subsets[font.number] = {subsetTag(font.body) + '+' + name, descriptor};
    }

    std::vector<PdfObject> tagged;
    for (const PdfObject& font : objects_) {
        const qint64 descendant = reference(font.body, "/DescendantFonts\\s*\\[\\s*(\\d+)\\s+0\\s+R");
        if (const auto subset = subsets.find(descendant); subset != subsets.end())
            tagged.push_back({font.number, renamed(font.body, "/BaseFont", subset->second.name)});
    }
    for (const auto& [cidFont, subset] : subsets) {
        // Both lookups find an entry: the CID font came from objects_ and the descriptor was
        // checked before the subset was stored.
        tagged.push_back({cidFont, renamed(byNumber[cidFont]->body, "/BaseFont", subset.name)});
        tagged.push_back({subset.descriptor, renamed(byNumber[subset.descriptor]->body, "/FontName", subset.name)});
    }
    return tagged;
}

} // namespace report
