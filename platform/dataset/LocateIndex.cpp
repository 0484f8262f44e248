#include "platform/dataset/LocateIndex.h"

#include "platform/dataset/FieldValue.h"
#include "platform/rtl/Exception.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace dataset {
namespace {

// The part a searched value stands for; false when it cannot be one of the
// key's values. Values already of the key's type are taken as they are, a
// text viewed where the value holds it; owned keeps the texts the values do
// not hold as they are searched (folded, converted).
bool searchedPart(const KeyColumn& key, const QVariant& value, bool caseInsensitive, SearchedPart& part,
                  std::vector<QString>& owned)
{
    const int type = value.typeId();
    if (type == QMetaType::Int && (key.type == FieldType::Integer || key.type == FieldType::SmallInt)) {
        const int number = *static_cast<const int*>(value.constData());
        if (key.type == FieldType::SmallInt
            && (number < std::numeric_limits<qint16>::min() || number > std::numeric_limits<qint16>::max()))
            return false;
        part = SearchedPart{KeyPart::Number, quint64(qint64(number)), {}};
        return true;
    }
    if (type == QMetaType::Double && key.type == FieldType::Float) {
        const double number = *static_cast<const double*>(value.constData());
        part = SearchedPart{KeyPart::Number, std::bit_cast<quint64>(number == 0 ? 0.0 : number), {}};   // -0 equals 0
        return true;
    }
    if (type == QMetaType::QString && values::isText(key.type)) {
        part = searchedTextPart(key.type, *static_cast<const QString*>(value.constData()), caseInsensitive, owned);
        return true;
    }
    if (value.isNull()) {
        part = SearchedPart{};
        return true;
    }
    try {
        KeyPart typed = keyPartOf(key.type, values::toFieldType(key.type, value), caseInsensitive);
        part = SearchedPart{typed.kind, typed.number, owned.emplace_back(std::move(typed.text))};
    } catch (const rtl::Exception&) {
        return false;
    }
    return true;
}

} // namespace

LocateIndexes::LocateIndexes() = default;
LocateIndexes::~LocateIndexes() = default;

void LocateIndexes::clear()
{
    indexes_.clear();
    for (const std::unique_ptr<KeySearch>& search : searches_)
        search->index[0] = search->index[1] = nullptr;
}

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

int LocateIndexes::find(KeySearch& search, std::span<const QVariant> values, KeyMatch match, const RowStore& store,
                        const RowView& view)
{
    const std::vector<KeyColumn>& keys = search.keys;
    constexpr size_t kOnStack = 2;   // most searches have one or two keys
    SearchedPart few[kOnStack];
    std::vector<SearchedPart> many(keys.size() > kOnStack ? keys.size() : 0);
    SearchedPart* parts = many.empty() ? few : many.data();
    std::vector<QString> owned;
    for (size_t i = 0; i < keys.size(); ++i)
        if (!searchedPart(keys[i], values[i], match.caseInsensitive, parts[i], owned))
            return -1;
    KeyIndex*& index = search.index[match.caseInsensitive ? 1 : 0];
    if (!index)
        index = &indexFor(keys, match.caseInsensitive, store, view);
    const std::span<const SearchedPart> key(parts, keys.size());
    const bool leading = match.partial && values::isText(keys.back().type) && key.back().kind == KeyPart::Text;
    return leading ? index->findLeading(key, view) : index->findExact(key, view);
}

void LocateIndexes::rowChanged(int row, const RowStore& store, const RowView& view)
{
    for (const std::unique_ptr<KeyIndex>& index : indexes_)
        index->rowChanged(row, store, view);
}

KeySearch* LocateIndexes::findSearch(const QString& keyFields)
{
    for (const std::unique_ptr<KeySearch>& search : searches_)
        if (search->names == keyFields)
            return last_ = search.get();
    return nullptr;
}

KeySearch& LocateIndexes::rememberSearch(const QString& keyFields, std::vector<KeyColumn> keys)
{
    constexpr size_t kKept = 16;
    if (searches_.size() >= kKept)
        searches_.erase(searches_.begin());
    searches_.push_back(std::make_unique<KeySearch>(KeySearch{keyFields, std::move(keys)}));
    last_ = searches_.back().get();
    return *last_;
}

} // namespace dataset
