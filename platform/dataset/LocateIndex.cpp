/*
 * Turns searched values into the parts an index compares, and keeps the indexes and resolved name
 * lists that repeated searches share. A search that needs conversion runs each value through
 * searchedPart, which takes values of the column's own kind directly and leaves the others to
 * convertedPart, then asks the index for an exact or a leading match. Indexes and searches are
 * held by pointer, so their addresses stay good while the lists grow. A KeySearch is usable only
 * while its generation equals the one counted here.
 */
#include "platform/dataset/LocateIndex.h"

#include "platform/dataset/FieldValue.h"
#include "platform/rtl/Exception.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace dataset {
namespace {

// The part a value converted to the key's type stands for; false when it
// cannot be one of the key's values.
bool convertedPart(const KeyColumn& key, const QVariant& value, bool caseInsensitive, SearchedPart& part,
                   std::vector<QString>& owned)
{
    try {
        KeyPart typed = keyPartOf(key.type, values::toFieldType(key.type, value), caseInsensitive);
        // The text moves into owned because the part only views it. Growth of the vector moves the
        // QString objects but not their characters, so views taken for earlier keys stay good.
        part = SearchedPart{typed.kind, typed.number, owned.emplace_back(std::move(typed.text))};
    } catch (const rtl::Exception&) {
        // A value that cannot be converted matches no row, so the search ends as not found instead
        // of raising. Other exception types still reach the caller.
        return false;
    }
    return true;
}

// The part a searched value stands for; false when it cannot be one of the
// key's values. Values of the key's own kind are taken as they are, a text
// viewed where the caller holds it; owned keeps the texts the values do not
// hold as they are searched (folded, converted).
bool searchedPart(const KeyColumn& key, const LocateValue& value, bool caseInsensitive, SearchedPart& part,
                  std::vector<QString>& owned)
{
    switch (value.kind()) {
    case LocateValue::Null:
        part = SearchedPart{};
        return true;
    case LocateValue::Whole:
        if (key.type == FieldType::Integer || key.type == FieldType::SmallInt) {
            // A number outside the 16-bit range ends the search here: 40000 is above 32767, so no
            // SmallInt row can hold it.
            const qint64 number = value.whole();
            if (key.type == FieldType::SmallInt
                && (number < std::numeric_limits<qint16>::min() || number > std::numeric_limits<qint16>::max()))
                return false;
            part = SearchedPart{KeyPart::Number, quint64(number), {}};
            return true;
        }
        // The number goes round again as a double, so 3 is searched by the bits of 3.0, the form
        // the Floating case gives.
        if (key.type == FieldType::Float)
            return searchedPart(key, LocateValue(double(value.whole())), caseInsensitive, part, owned);
        break;
    case LocateValue::Floating:
        if (key.type == FieldType::Float) {
            const double number = value.floating();
            part = SearchedPart{KeyPart::Number, std::bit_cast<quint64>(number == 0 ? 0.0 : number), {}};   // -0 equals 0
            return true;
        }
        break;
    case LocateValue::Text:
        if (values::isText(key.type)) {
            part = searchedTextPart(key.type, value.text(), caseInsensitive, owned);
            return true;
        }
        break;
    // A variant holding an int, a double or a text is unwrapped and searched as that kind, which
    // avoids a general conversion. The text is viewed inside the caller's variant, which must
    // therefore outlive the search.
    case LocateValue::Variant: {
        const QVariant& variant = value.variant();
        switch (variant.typeId()) {
        case QMetaType::Int:
            return searchedPart(key, LocateValue(*static_cast<const int*>(variant.constData())), caseInsensitive, part,
                                owned);
        case QMetaType::Double:
            return searchedPart(key, LocateValue(*static_cast<const double*>(variant.constData())), caseInsensitive,
                                part, owned);
        case QMetaType::QString:
            if (values::isText(key.type))
                return searchedPart(key, LocateValue(*static_cast<const QString*>(variant.constData())),
                                    caseInsensitive, part, owned);
            break;
        default:
            if (variant.isNull())
                return searchedPart(key, LocateValue(), caseInsensitive, part, owned);
        }
        return convertedPart(key, variant, caseInsensitive, part, owned);
    }
    }
    // Reached when a plain value's kind is not the column's, such as the text "12" searched in an
    // Integer column.
    return convertedPart(key, value.toVariant(), caseInsensitive, part, owned);
}

} // namespace

LocateIndexes::LocateIndexes() = default;
LocateIndexes::~LocateIndexes() = default;

// The remembered searches survive, but their index pointers now lead to destroyed indexes.
// Advancing the generation makes isCurrent false for them, so they have to be stamped before the
// next find.
void LocateIndexes::clear()
{
    indexes_.clear();
    ++generation_;
}

// Reuse needs the same columns in the same order and the same case rule: columns 3, 5 and columns
// 5, 3 get separate indexes. Partial matching plays no part in the choice, as one index serves
// both kinds of search.
KeyIndex& LocateIndexes::indexFor(const std::vector<KeyColumn>& keys, bool caseInsensitive, const RowStore& store,
                                  const RowView& view)
{
    const auto sameColumns = [&keys](const std::vector<KeyColumn>& columns) {
        return std::equal(columns.begin(), columns.end(), keys.begin(), keys.end(),
                          [](const KeyColumn& a, const KeyColumn& b) { return a.column == b.column; });
    };
    const auto found = std::find_if(indexes_.begin(), indexes_.end(), [&](const std::unique_ptr<KeyIndex>& index) {
        return index->caseInsensitive() == caseInsensitive && sameColumns(index->keys());
    });
    if (found != indexes_.end())
        return **found;
    return *indexes_.emplace_back(std::make_unique<KeyIndex>(keys, caseInsensitive, store, view));
}

// Expects a non-empty key list and at least one value per key, since neither is checked before
// keys.back() and values[i] are read.
int LocateIndexes::findConverted(KeyIndex& index, const std::vector<KeyColumn>& keys, std::span<const LocateValue> values,
                                 KeyMatch match, const RowView& view)
{
    std::vector<SearchedPart> parts(keys.size());
    std::vector<QString> owned;
    for (size_t i = 0; i < keys.size(); ++i)
        if (!searchedPart(keys[i], values[i], match.caseInsensitive, parts[i], owned))
            return -1;
    // Only the last key can match by its leading characters, and only with a text part. A null
    // searched there falls back to the exact search even when partial is asked for.
    const bool leading = match.partial && values::isText(keys.back().type) && parts.back().kind == KeyPart::Text;
    return leading ? index.findLeading(parts, view) : index.findExact(parts, view);
}

void LocateIndexes::rowChanged(int row, const RowStore& store, const RowView& view)
{
    for (const std::unique_ptr<KeyIndex>& index : indexes_)
        index->rowChanged(row, store, view);
}

// Names are compared with case, so the same list in other capitals is a separate search. A hit
// becomes last_, which lets knownSearch answer the next call by address; a miss leaves last_
// alone.
KeySearch* LocateIndexes::findSearch(const QString& keyFields)
{
    for (const std::unique_ptr<KeySearch>& search : searches_)
        if (search->names == keyFields)
            return last_ = search.get();
    return nullptr;
}

// Adds without looking for an equal list, so knownSearch comes first. The seventeenth list pushes
// out the one added earliest, however recently it was used, and references to that one end. The
// new entry has generation -1 and is not current until stamped.
KeySearch& LocateIndexes::rememberSearch(const QString& keyFields)
{
    constexpr size_t kKept = 16;
    if (searches_.size() >= kKept)
        searches_.erase(searches_.begin());
    searches_.push_back(std::make_unique<KeySearch>(KeySearch{keyFields, {}}));
    last_ = searches_.back().get();
    return *last_;
}

} // namespace dataset
