/*
 * Turns row values and searched values into the same typed parts, so that a key is hashed,
 * compared and sorted alike whichever side it came from. The constructor and rowChanged build a
 * row's parts, find or add the entry and put the row in its list. The list's first row is copied
 * into the entry's slot, which exact searches read, and into the segment tree for leading-text
 * searches. Entries are never removed: a key without rows keeps its slot, with first at -1. A new
 * key drops the sorted order, and the next findLeading makes it again.
 */
#include "platform/dataset/KeyIndex.h"

#include "platform/dataset/FieldValue.h"
#include "platform/dataset/LocateValue.h"
#include "platform/dataset/RowStore.h"
#include "platform/dataset/RowView.h"

#include <QDateTime>
#include <QHashFunctions>
#include <algorithm>
#include <bit>
#include <numeric>

namespace dataset {
namespace {

// A text part's summary is the whole text when it is short.
template <typename Part>
bool samePart(const KeyPart& a, const Part& b)
{
    // Equal numbers settle numbers and short texts. Longer texts can share a summary, as "abcd"
    // and "abce" do (the same three characters and length 4), so those are read.
    return a.kind == b.kind && a.number == b.number
        && (a.kind != KeyPart::Text || (a.number & KeyPart::kWholeText) != 0 || QStringView(a.text) == b.text);
}

template <typename Part>
bool equal(std::span<const KeyPart> a, std::span<const Part> b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), samePart<Part>);
}

// The part of a value of its key's own kind searched case-sensitively, as
// it is; false when it needs a conversion.
Q_ALWAYS_INLINE bool plainPart(const KeyColumn& key, const LocateValue& value, SearchedPart& part)
{
    switch (value.kind()) {
    case LocateValue::Null:
        part = SearchedPart{};
        return true;
    case LocateValue::Whole:   // a number out of the column's range matches no row
        if (key.type != FieldType::Integer && key.type != FieldType::SmallInt)
            return false;
        part = SearchedPart{KeyPart::Number, quint64(value.whole()), {}};
        return true;
    case LocateValue::Floating: {
        if (key.type != FieldType::Float)
            return false;
        const double number = value.floating();
        part = SearchedPart{KeyPart::Number, std::bit_cast<quint64>(number == 0 ? 0.0 : number), {}};   // -0 equals 0
        return true;
    }
    case LocateValue::Text:
        if (!values::isText(key.type))
            return false;
        part = searchedTextPart(key.type, value.text());
        return true;
    default:
        return false;
    }
}

} // namespace

// Fixed texts without their trailing blanks.
KeyPart textPartOf(FieldType type, QString text, bool caseInsensitive)
{
    qsizetype end = text.size();
    while (type == FieldType::FixedChar && end > 0 && text.at(end - 1) == u' ')
        --end;
    if (end < text.size())
        text.truncate(end);
    KeyPart part;
    part.kind = KeyPart::Text;
    part.text = caseInsensitive ? std::move(text).toCaseFolded() : std::move(text);
    // The summary is taken after trimming and folding, as comparisons trust it in place of the
    // text.
    part.number = textSummary(part.text);
    return part;
}

SearchedPart searchedTextPart(FieldType type, QStringView text, bool caseInsensitive, std::vector<QString>& owned)
{
    SearchedPart part = searchedTextPart(type, text);
    if (!caseInsensitive)
        return part;
    const QString& folded = owned.emplace_back(part.text.toString().toCaseFolded());   // a moved QString keeps its characters where they are
    return searchedTextPart(FieldType::String, folded);
}

KeyPart keyPartOf(FieldType type, const QVariant& typedValue, bool caseInsensitive)
{
    KeyPart part;
    // Null leaves kind Null and number 0, so nulls equal one another and sort before numbers and
    // texts.
    if (typedValue.isNull())
        return part;
    switch (type) {
    case FieldType::FixedChar:
    case FieldType::String:
        return textPartOf(type, typedValue.toString(), caseInsensitive);
    case FieldType::Blob:
        part.kind = KeyPart::Text;
        part.text = QString::fromLatin1(typedValue.toByteArray());
        part.number = textSummary(part.text);
        break;
    case FieldType::SmallInt:
    case FieldType::Integer:
        part.kind = KeyPart::Number;
        part.number = quint64(typedValue.toLongLong());
        break;
    case FieldType::Float: {
        const double number = typedValue.toDouble();
        part.kind = KeyPart::Number;
        part.number = std::bit_cast<quint64>(number == 0 ? 0.0 : number);   // -0 equals 0
        break;
    }
    case FieldType::DateTime: {
        // The wall-clock value, as the row store keeps it.
        const QDateTime value = typedValue.toDateTime();
        part.kind = KeyPart::Number;
        // Date and time are relabelled as UTC, so the value's own time zone plays no part: one
        // second past midnight on 1 January 1970 is always 1000.
        part.number = quint64(QDateTime(value.date(), value.time(), Qt::UTC).toMSecsSinceEpoch());
        break;
    }
    }
    return part;
}

// The search's own steps, inlined into it.
template <typename Part, size_t Width>
Q_ALWAYS_INLINE quint64 KeyIndex::hashOf(std::span<const Part, Width> key)
{
    constexpr quint64 kGolden = 0x9e3779b97f4a7c15ULL;
    // Equal keys must hash alike as KeyParts and as SearchedParts, so only kind, number and viewed
    // text go in. Adding the kind keeps null (0 + 0) apart from the number 0 (0 + 1).
    quint64 hash = kGolden;
    for (const Part& part : key) {
        // A text of up to three characters is all in its summary.
        const bool whole = part.kind != KeyPart::Text || (part.number & KeyPart::kWholeText) != 0;
        const quint64 value = whole ? part.number : quint64(qHash(QStringView(part.text)));
        // The high bits take every bit below them; the turn keeps one part's
        // bits from landing where the next part's differ.
        hash = (std::rotl(hash, 29) ^ (value + part.kind)) * kGolden;
    }
    return hash;
}

KeyIndex::KeyIndex(std::vector<KeyColumn> keys, bool caseInsensitive, const RowStore& store, const RowView& view)
    : keys_(std::move(keys)), caseInsensitive_(caseInsensitive), width_(keys_.size())
{
    // Sixteen slots go with placeShift_ at 28: the top 4 of the hash half's 32 bits give places 0
    // to 15. Value-initialization runs Slot's member defaults, which mark each slot free.
    table_ = HugeArray<Slot>(16);
    entryOfRow_.assign(size_t(store.rowCount()), -1);
    for (int position = 0; position < view.count(); ++position) {
        const int row = view.rowAt(position);
        std::vector<KeyPart> key = keyOf(row, store);
        const quint64 hash = hashOf(std::span<const KeyPart>(key));
        int entry = findEntry(key, hash);
        if (entry < 0)
            entry = addEntry(std::move(key), hash);
        rows_[size_t(entry)].push_back(row);   // positions ascend: cursor order
        entryOfRow_[size_t(row)] = entry;
    }
    // addEntry leaves first at -1, so it is filled in here. Each entry was made for a row, so its
    // list has a front.
    for (size_t entry = 0; entry < rows_.size(); ++entry)
        table_[size_t(slotOf_[entry])].first = rows_[entry].front();
}

std::span<const KeyPart> KeyIndex::partsOf(int entry) const
{
    return {parts_.data() + size_t(entry) * width_, width_};
}

std::vector<KeyPart> KeyIndex::keyOf(int row, const RowStore& store) const
{
    std::vector<KeyPart> key;
    key.reserve(width_);
    for (const KeyColumn& column : keys_)
        key.push_back(keyPartOf(column.type, store.value(row, column.column), caseInsensitive_));
    return key;
}

template <typename Part, size_t Width>
Q_ALWAYS_INLINE bool KeyIndex::holds(const Slot& slot, std::span<const Part, Width> key, quint64 hash) const
{
    if (slot.hash != highHalf(hash))
        return false;
    bool whole = key.size() <= kSummed;
    for (size_t i = 0; i < std::min(key.size(), kSummed); ++i) {
        if (slot.kinds[i] != key[i].kind || slot.numbers[i] != key[i].number)
            return false;
        whole = whole && (slot.kinds[i] != KeyPart::Text || (slot.numbers[i] & KeyPart::kWholeText) != 0);
    }
    // The slot alone decides for one or two parts that are null, numbers or texts of up to three
    // characters. ("abc", 5) is settled here, while "abcd" or a third column needs the entry's
    // parts.
    return whole || equal(partsOf(slot.entry), std::span<const Part>(key));
}

template <typename Part, size_t Width>
Q_ALWAYS_INLINE const KeyIndex::Slot* KeyIndex::findSlot(std::span<const Part, Width> key, quint64 hash) const
{
    const size_t mask = table_.size() - 1;
    // Linear probing ends at a free slot, which exists because addEntry keeps the table at most
    // half full. As slots are never freed, a free one proves that the key is absent.
    for (size_t i = placeOf(highHalf(hash));; i = (i + 1) & mask) {
        const Slot& slot = table_[i];
        if (slot.entry < 0)
            return nullptr;
        if (holds(slot, key, hash))
            return &slot;
    }
}

int KeyIndex::findEntry(std::span<const KeyPart> key, quint64 hash) const
{
    const Slot* slot = findSlot(key, hash);
    return slot ? slot->entry : -1;
}

template <typename Part, size_t Width>
Q_ALWAYS_INLINE int KeyIndex::exactPosition(std::span<const Part, Width> key, const RowView& view) const
{
    const Slot* slot = findSlot(key, hashOf(key));
    return !slot || slot->first < 0 ? -1 : view.positionOf(slot->first);
}

int KeyIndex::findExact(std::span<const SearchedPart> key, const RowView& view) const
{
    return exactPosition(key, view);
}

template <size_t Width>
Q_ALWAYS_INLINE int KeyIndex::findPlainOf(std::span<const LocateValue> values, const RowView& view) const
{
    // The parts view the values' texts and are not folded, so they match an index that folds
    // nothing. values must have at least Width items.
    SearchedPart parts[Width];
    for (size_t i = 0; i < Width; ++i)
        if (!plainPart(keys_[i], values[i], parts[i]))
            return kNotPlain;
    return exactPosition(std::span<const SearchedPart, Width>(parts), view);
}

// One or two keys, the usual searches, with the loops unrolled for them.
// A plain int comes back in a register (an optional went through memory).
int KeyIndex::findPlain(std::span<const LocateValue> values, const RowView& view) const
{
    switch (width_) {
    case 1:
        return findPlainOf<1>(values, view);
    case 2:
        return findPlainOf<2>(values, view);
    default:
        return kNotPlain;
    }
}

int KeyIndex::addEntry(std::vector<KeyPart> key, quint64 hash)
{
    // The ninth key makes 2 * 9 exceed 16 slots, so the table doubles to 32. This comes before the
    // probe below, since growing changes both the mask and the places.
    if (2 * (rows_.size() + 1) > table_.size())
        grow();
    const int entry = int(rows_.size());
    std::move(key.begin(), key.end(), std::back_inserter(parts_));
    rows_.emplace_back();
    slotOf_.push_back(-1);
    const size_t mask = table_.size() - 1;
    size_t i = placeOf(highHalf(hash));
    while (table_[i].entry >= 0)
        i = (i + 1) & mask;
    Slot& slot = table_[i];
    slot = Slot{{}, highHalf(hash), entry, -1, {}};
    for (size_t part = 0; part < std::min(width_, kSummed); ++part) {
        slot.numbers[part] = parts_[size_t(entry) * width_ + part].number;
        slot.kinds[part] = parts_[size_t(entry) * width_ + part].kind;
    }
    slotOf_[size_t(entry)] = int(i);
    sorted_ = false;   // a key the leading-text order does not hold yet
    return entry;
}

void KeyIndex::grow()
{
    HugeArray<Slot> old(table_.size() * 2);
    std::swap(old, table_);
    // A table twice as large uses one more bit: hash half 0xF8000000 has place 15 with shift 28
    // and 31 with shift 27.
    --placeShift_;
    const size_t mask = table_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.entry < 0)
            continue;
        // The stored half is enough to place the slot again without reading its key, and keys are
        // distinct, so none are compared.
        size_t i = placeOf(slot.hash);
        while (table_[i].entry >= 0)
            i = (i + 1) & mask;
        table_[i] = slot;
        slotOf_[size_t(slot.entry)] = int(i);
    }
}

// Rows keep their order among themselves whatever other rows appear or go,
// so a key's rows stay in cursor order and a new one is placed by bisection.
void KeyIndex::addRow(int entry, int row, const RowView& view)
{
    // The row must already be shown and absent from the list. With rows at positions 2, 5 and 9,
    // one at position 6 goes before 9.
    std::vector<int>& rows = rows_[size_t(entry)];
    const int position = view.positionOf(row);
    rows.insert(std::partition_point(rows.begin(), rows.end(), [&](int other) { return view.positionOf(other) < position; }),
                row);
    entryOfRow_[size_t(row)] = entry;
}

// Must follow a change to an entry's row list, as searches read the first row from the slot or the
// tree. While sorted_ is false the tree can wait: sort reads the slots afresh.
void KeyIndex::firstChanged(int entry, const RowView& view)
{
    const std::vector<int>& rows = rows_[size_t(entry)];
    table_[size_t(slotOf_[size_t(entry)])].first = rows.empty() ? -1 : rows.front();
    if (sorted_)
        updateTree(orderOf_[size_t(entry)], view);
}

void KeyIndex::rowChanged(int row, const RowStore& store, const RowView& view)
{
    if (size_t(row) >= entryOfRow_.size())
        entryOfRow_.resize(size_t(row) + 1, -1);
    const int old = entryOfRow_[size_t(row)];
    const bool shown = view.positionOf(row) >= 0;
    std::vector<KeyPart> key;
    if (shown) {
        key = keyOf(row, store);
        if (old >= 0 && equal<KeyPart>(partsOf(old), key))
            return;
    }
    if (old >= 0) {
        std::vector<int>& rows = rows_[size_t(old)];
        // Found by a scan, as a row that was hidden has no position left to bisect on.
        rows.erase(std::find(rows.begin(), rows.end(), row));
        entryOfRow_[size_t(row)] = -1;
        firstChanged(old, view);
    }
    if (!shown)
        return;
    const quint64 hash = hashOf(std::span<const KeyPart>(key));
    int entry = findEntry(key, hash);
    if (entry < 0)
        entry = addEntry(std::move(key), hash);
    addRow(entry, row, view);
    // For a new key addEntry has cleared sorted_, so only the slot is updated: the tree has no
    // leaf for it yet.
    firstChanged(entry, view);
}

// ---- the leading-text order

template <typename Part>
bool KeyIndex::less(std::span<const KeyPart> a, std::span<const Part> b) const
{
    for (size_t i = 0; i < width_; ++i) {
        if (a[i].kind != b[i].kind)
            return a[i].kind < b[i].kind;
        // Numbers compare as unsigned bits, so -1 sorts after 5. A leading-text search needs only
        // equal numbers side by side, not numeric order.
        if (a[i].kind != KeyPart::Text) {
            if (a[i].number != b[i].number)
                return a[i].number < b[i].number;
        } else if (const quint64 x = a[i].number & KeyPart::kLeadingCharacters, y = b[i].number & KeyPart::kLeadingCharacters;
                   x != y) {
            // The length bits are masked out: with them "b" would sort before "aaaa", being
            // shorter.
            return x < y;   // a shorter text's missing characters count as the lowest
        } else if (const int order = QStringView(a[i].text).compare(b[i].text); order != 0) {
            return order < 0;
        }
    }
    return false;
}

// All parts but the last equal and the last beginning with the key's.
bool KeyIndex::leads(std::span<const KeyPart> parts, std::span<const SearchedPart> key) const
{
    const KeyPart& last = parts.back();
    const SearchedPart& wanted = key.back();
    if (last.kind != KeyPart::Text || last.text.size() < wanted.text.size()
        || !equal(parts.first(width_ - 1), key.first(width_ - 1)))
        return false;
    const qsizetype summed = std::min<qsizetype>(3, wanted.text.size());
    // The mask keeps the characters that the wanted text has in its summary. For "ab" the low 16
    // bits are cleared; for an empty text all 48 are, so the summaries then agree for any text.
    const quint64 leading = KeyPart::kLeadingCharacters & ~((quint64(1) << (16 * (3 - summed))) - 1);
    return (last.number & leading) == (wanted.number & leading) && (summed == wanted.text.size() || last.text.startsWith(wanted.text));
}

std::span<const KeyPart> KeyIndex::partsAt(size_t place) const
{
    return {orderedParts_.data() + place * width_, width_};
}

void KeyIndex::sort(const RowView& view)
{
    order_.resize(rows_.size());
    std::iota(order_.begin(), order_.end(), 0);
    std::sort(order_.begin(), order_.end(), [this](int a, int b) { return less<KeyPart>(partsOf(a), partsOf(b)); });
    orderOf_.resize(order_.size());
    orderedParts_.clear();
    orderedParts_.reserve(parts_.size());
    for (size_t at = 0; at < order_.size(); ++at) {
        orderOf_[size_t(order_[at])] = int(at);
        const std::span<const KeyPart> parts = partsOf(order_[at]);
        orderedParts_.insert(orderedParts_.end(), parts.begin(), parts.end());
    }
    const size_t n = order_.size();
    // Leaves sit at n to 2n - 1 in key order, and node i covers nodes 2i and 2i + 1, with the root
    // at 1.
    tree_.assign(2 * n, -1);
    for (size_t at = 0; at < n; ++at)
        tree_[n + at] = table_[size_t(slotOf_[size_t(order_[at])])].first;
    // With no keys n - 1 wraps round to a huge value, and the n > 1 test stops the loop before it
    // reads anything.
    for (size_t i = n - 1; i > 0 && n > 1; --i)
        tree_[i] = earlier(tree_[2 * i], tree_[2 * i + 1], view);
    sorted_ = true;
}

// Of two rows (or -1, none) the one the cursor meets first.
int KeyIndex::earlier(int a, int b, const RowView& view) const
{
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    return view.positionOf(a) < view.positionOf(b) ? a : b;
}

void KeyIndex::updateTree(int at, const RowView& view)
{
    const size_t n = order_.size();
    // With 5 keys, a change at place 3 rewrites node 8, then its parents 4, 2 and 1.
    size_t i = n + size_t(at);
    tree_[i] = table_[size_t(slotOf_[size_t(order_[size_t(at)])])].first;
    for (i /= 2; i > 0; i /= 2)
        tree_[i] = earlier(tree_[2 * i], tree_[2 * i + 1], view);
}

int KeyIndex::firstOver(int from, int to, const RowView& view) const
{
    int result = -1;
    const int n = int(order_.size());
    // The range is half open. With 4 keys, 1 to 4 becomes nodes 5 to 8: node 5 is taken, then node
    // 3 for places 2 and 3, and the bounds meet.
    for (from += n, to += n; from < to; from /= 2, to /= 2) {
        if (from & 1)
            result = earlier(result, tree_[size_t(from++)], view);
        if (to & 1)
            result = earlier(result, tree_[size_t(--to)], view);
    }
    return result;
}

int KeyIndex::findLeading(std::span<const SearchedPart> key, const RowView& view)
{
    if (!sorted_)
        sort(view);
    // The place comes from the element's address, so the lambdas must take entry by reference; a
    // copy would give a meaningless place.
    const auto placeOf = [this](const int& entry) { return size_t(&entry - order_.data()); };
    const auto low = std::partition_point(order_.begin(), order_.end(),
                                          [&](const int& entry) { return less(partsAt(placeOf(entry)), key); });
    // From low on, keys beginning with the text stand together. Among "aa", "ab", "abc" and "b",
    // searching "ab" gives low 1 and high 3.
    const auto high = std::partition_point(low, order_.end(),
                                           [&](const int& entry) { return leads(partsAt(placeOf(entry)), key); });
    if (low == high)
        return -1;
    // The result is the row the cursor meets first, not the first in key order; -1 means that the
    // keys in the range have no rows left.
    const int row = firstOver(int(low - order_.begin()), int(high - order_.begin()), view);
    return row < 0 ? -1 : view.positionOf(row);
}

} // namespace dataset
