#include "platform/dataset/LocateIndex.h"

#include "platform/dataset/FieldValue.h"
#include "platform/rtl/Exception.h"

#include <algorithm>
#include <array>

namespace dataset {
namespace {

// The part a searched value stands for; false when it cannot be one of the
// key's values. Values already of the key's type are taken as they are.
bool searchedPart(const KeyColumn& key, const QVariant& value, bool caseInsensitive, KeyPart& part)
{
    const int type = value.typeId();
    if (type == QMetaType::Int && key.type == FieldType::Integer) {
        part.kind = KeyPart::Number;
        part.number = quint64(qint64(*static_cast<const int*>(value.constData())));
        return true;
    }
    if (type == QMetaType::QString && values::isText(key.type)) {
        part = textPartOf(key.type, *static_cast<const QString*>(value.constData()), caseInsensitive);
        return true;
    }
    if (value.isNull())
        return true;
    try {
        part = keyPartOf(key.type, values::toFieldType(key.type, value), caseInsensitive);
    } catch (const rtl::Exception&) {
        return false;
    }
    return true;
}

} // namespace

LocateIndexes::LocateIndexes() = default;
LocateIndexes::~LocateIndexes() = default;

KeyIndex& LocateIndexes::indexFor(const std::vector<KeyColumn>& keys, bool caseInsensitive, const RowStore& store,
                                  const RowView& view)
{
    if (last_.keys == &keys && last_.caseInsensitive == caseInsensitive)
        return *last_.index;
    const auto sameColumns = [&keys](const std::vector<KeyColumn>& columns) {
        return std::equal(columns.begin(), columns.end(), keys.begin(), keys.end(),
                          [](const KeyColumn& a, const KeyColumn& b) { return a.column == b.column; });
    };
    const auto found = std::find_if(indexes_.begin(), indexes_.end(), [&](const std::unique_ptr<KeyIndex>& index) {
        return index->caseInsensitive() == caseInsensitive && sameColumns(index->keys());
    });
    KeyIndex* index = found != indexes_.end()
                        ? found->get()
                        : indexes_.emplace_back(std::make_unique<KeyIndex>(keys, caseInsensitive, store, view)).get();
    last_ = {&keys, caseInsensitive, index};
    return *index;
}

int LocateIndexes::find(const std::vector<KeyColumn>& keys, std::span<const QVariant> values, KeyMatch match,
                        const RowStore& store, const RowView& view)
{
    constexpr size_t kOnStack = 2;   // most searches have one or two keys
    std::array<KeyPart, kOnStack> few;
    std::vector<KeyPart> many(keys.size() > kOnStack ? keys.size() : 0);
    KeyPart* parts = keys.size() > kOnStack ? many.data() : few.data();
    for (size_t i = 0; i < keys.size(); ++i)
        if (!searchedPart(keys[i], values[i], match.caseInsensitive, parts[i]))
            return -1;
    KeyIndex& index = indexFor(keys, match.caseInsensitive, store, view);
    const std::span<const KeyPart> key(parts, keys.size());
    const bool leading = match.partial && values::isText(keys.back().type) && key.back().kind == KeyPart::Text;
    return leading ? index.findLeading(key, view) : index.findExact(key, view);
}

void LocateIndexes::rowChanged(int row, const RowStore& store, const RowView& view)
{
    for (const std::unique_ptr<KeyIndex>& index : indexes_)
        index->rowChanged(row, store, view);
}

const std::vector<KeyColumn>* LocateIndexes::knownKeys(const QString& keyFields) const
{
    for (const auto& [names, keys] : knownKeys_)
        if ((names.constData() == keyFields.constData() && names.size() == keyFields.size()) || names == keyFields)
            return &keys;
    return nullptr;
}

void LocateIndexes::rememberKeys(const QString& keyFields, std::vector<KeyColumn> keys)
{
    constexpr size_t kKept = 16;
    last_ = {};
    if (knownKeys_.size() >= kKept)
        knownKeys_.erase(knownKeys_.begin());
    knownKeys_.emplace_back(keyFields, std::move(keys));
}

} // namespace dataset
