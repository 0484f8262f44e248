#pragma once
// KeyIndex: the search index of one list of key columns under one matching
// rule (case-sensitive or not). It holds each distinct key of the shown rows
// once, as typed parts (numbers as their bits, texts unpadded and folded when
// the rule ignores case), with its rows in cursor order. An exact search is
// one probe of an open-addressing hash table; a leading-text search bisects
// the keys in sorted order and takes the first row over the range from a
// segment tree. Rows that change, appear or go are moved from key to key as
// it happens, so the index is built once per fetch of the rows.

#include "platform/dataset/HugePages.h"
#include "platform/dataset/ServerInterface.h"

#include <QString>
#include <QVariant>
#include <algorithm>
#include <span>
#include <vector>

namespace dataset {

class LocateValue;
class RowStore;
class RowView;

struct KeyColumn {
    int column = -1;   // in the store
    FieldType type = FieldType::String;
};

// One column of a key as the index compares it.
struct KeyPart {
    enum Kind : quint8 { Null, Number, Text };
    static constexpr quint64 kWholeText = quint64(1) << 63;
    static constexpr quint64 kLeadingCharacters = (quint64(1) << 48) - 1;

    Kind kind = Null;
    // Integers, float bits, date-time milliseconds; for a text its first
    // three characters (the first in the highest bits, so that they order
    // as the text does) and its length, with kWholeText when that is all of
    // it, so that texts compare and sort without reading them where those
    // differ.
    quint64 number = 0;
    QString text;   // texts and blobs (a byte per character)
};

// A searched key's part: a KeyPart whose text is viewed where the search
// holds it, so that a search copies no text.
struct SearchedPart {
    KeyPart::Kind kind = KeyPart::Null;
    quint64 number = 0;
    QStringView text;
};

// A text's summary: its first three characters and its length, with
// KeyPart::kWholeText when that is all of it.
inline quint64 textSummary(QStringView text)
{
    quint64 summary = 0;
    for (qsizetype i = 0; i < std::min<qsizetype>(3, text.size()); ++i)
        summary |= quint64(text.at(i).unicode()) << (16 * (2 - i));
    summary |= quint64(std::min<qsizetype>(text.size(), 0x7fff)) << 48;
    return text.size() <= 3 ? summary | KeyPart::kWholeText : summary;
}

// A searched text as a case-sensitive index compares it: a fixed text
// without its trailing blanks.
inline SearchedPart searchedTextPart(FieldType type, QStringView text)
{
    while (type == FieldType::FixedChar && !text.isEmpty() && text.back() == u' ')
        text.chop(1);
    return SearchedPart{KeyPart::Text, textSummary(text), text};
}

// The part of a value already of the column's type (as the row store and the
// field conversions give it).
// The index is the dataset's own: its symbols stay inside the library, so
// that its calls are direct and inlined.
Q_DECL_HIDDEN KeyPart keyPartOf(FieldType type, const QVariant& typedValue, bool caseInsensitive);
// The part of a text in a text column.
Q_DECL_HIDDEN KeyPart textPartOf(FieldType type, QString text, bool caseInsensitive);
// The same for a searched text, viewed; when the rule ignores case, its
// folded form is added to owned, which must outlive the part.
Q_DECL_HIDDEN SearchedPart searchedTextPart(FieldType type, QStringView text, bool caseInsensitive,
                                            std::vector<QString>& owned);

class Q_DECL_HIDDEN KeyIndex {
public:
    KeyIndex(std::vector<KeyColumn> keys, bool caseInsensitive, const RowStore& store, const RowView& view);

    const std::vector<KeyColumn>& keys() const { return keys_; }
    bool caseInsensitive() const { return caseInsensitive_; }

    // The first shown position whose key equals key (one part per column),
    // or -1.
    int findExact(std::span<const SearchedPart> key, const RowView& view) const;
    // The same for values searched as they are, case-sensitively, or
    // kNotPlain when a value is not of its key's own kind (see LocateValue).
    static constexpr int kNotPlain = -2;
    int findPlain(std::span<const LocateValue> values, const RowView& view) const;
    // The same with the last part, a text, matching the leading characters.
    int findLeading(std::span<const SearchedPart> key, const RowView& view);

    // The row's values changed, or it was shown or hidden: the store and the
    // view already hold the change.
    void rowChanged(int row, const RowStore& store, const RowView& view);

private:
    // The entry's first two parts are summed up beside its hash, so that a
    // key of one or two numbers or short texts is found without reading the
    // entry. A slot keeps the hash's high half (the table's place is its
    // highest bits, those a multiplicative hash mixes best) and fills half a
    // cache line, so that a probe reads one.
    static constexpr size_t kSummed = 2;
    struct alignas(32) Slot {
        quint64 numbers[kSummed] = {};
        quint32 hash = 0;
        int entry = -1;       // -1: free
        int first = -1;       // the entry's first row in cursor order; -1 when it has none
        KeyPart::Kind kinds[kSummed] = {};
    };
    static_assert(sizeof(Slot) == 32);
    // Parts are KeyParts (the index's own) or SearchedParts.
    // Width is a key's number of parts when known where it is searched.
    template <typename Part, size_t Width>
    static quint64 hashOf(std::span<const Part, Width> key);
    static quint32 highHalf(quint64 hash) { return quint32(hash >> 32); }
    size_t placeOf(quint32 highHalf) const { return highHalf >> placeShift_; }
    template <typename Part, size_t Width>
    bool holds(const Slot& slot, std::span<const Part, Width> key, quint64 hash) const;
    template <typename Part, size_t Width>
    const Slot* findSlot(std::span<const Part, Width> key, quint64 hash) const;   // nullptr: no such key
    template <typename Part, size_t Width>
    int exactPosition(std::span<const Part, Width> key, const RowView& view) const;
    template <size_t Width>
    int findPlainOf(std::span<const LocateValue> values, const RowView& view) const;

    std::span<const KeyPart> partsOf(int entry) const;
    std::vector<KeyPart> keyOf(int row, const RowStore& store) const;
    int findEntry(std::span<const KeyPart> key, quint64 hash) const;
    int addEntry(std::vector<KeyPart> key, quint64 hash);
    void place(int entry, int slot);
    void grow();
    void addRow(int entry, int row, const RowView& view);
    void firstChanged(int entry, const RowView& view);

    template <typename Part>
    bool less(std::span<const KeyPart> a, std::span<const Part> b) const;
    bool leads(std::span<const KeyPart> parts, std::span<const SearchedPart> key) const;
    std::span<const KeyPart> partsAt(size_t place) const;
    void sort(const RowView& view);
    int earlier(int a, int b, const RowView& view) const;
    void updateTree(int at, const RowView& view);
    int firstOver(int from, int to, const RowView& view) const;

    std::vector<KeyColumn> keys_;
    bool caseInsensitive_;
    size_t width_;                         // parts per key

    std::vector<KeyPart> parts_;           // entry e's parts at [e * width_, (e + 1) * width_)
    std::vector<std::vector<int>> rows_;   // per entry, its shown rows in cursor order
    std::vector<int> slotOf_;              // per entry
    HugeArray<Slot> table_;                // a power of two, at most half full
    int placeShift_ = 28;                  // 32 less the bits of a place in the table
    std::vector<int> entryOfRow_;          // per stored row; -1 when not shown

    // The leading-text order, made on the first such search and again after
    // a key the index had not seen.
    bool sorted_ = false;
    std::vector<int> order_;               // entries in key order
    std::vector<KeyPart> orderedParts_;    // their parts in that order, bisected without reading the entries
    std::vector<int> orderOf_;             // per entry, its place in order_
    std::vector<int> tree_;                // first row over ranges of order_, by cursor order
};

} // namespace dataset
