#include "platform/dataset/LocateIndex.h"

#include "platform/dataset/RowStore.h"
#include "platform/dataset/RowView.h"
#include "platform/rtl/Conversions.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <climits>

namespace dataset {
namespace {

const QChar kSeparator(0);
const QChar kNullTag(1);
const QChar kValueTag(2);

bool isTextKey(FieldType type)
{
    return type == FieldType::FixedChar || type == FieldType::String;
}

QString keyText(FieldType type, const QVariant& value, bool caseInsensitive)
{
    switch (type) {
    case FieldType::FixedChar: {
        const QString text = rtl::withoutPadding(value.toString());
        return caseInsensitive ? text.toCaseFolded() : text;
    }
    case FieldType::String:
        return caseInsensitive ? value.toString().toCaseFolded() : value.toString();
    case FieldType::SmallInt:
    case FieldType::Integer:
        return QString::number(value.toLongLong());
    case FieldType::Float:
        return QString::number(value.toDouble(), 'g', 17);
    case FieldType::DateTime:
        return value.toDateTime().toString(Qt::ISODateWithMs);
    case FieldType::Blob:
        return QString::fromLatin1(value.toByteArray().toHex());
    }
    return QString();
}

// The comparable text of a list of key values. Parts are joined by a
// character no value holds, so one key is a prefix of another only when all
// parts but the last are equal and the last is a prefix.
QString encode(const std::vector<KeyColumn>& keys, const QVariantList& values, bool caseInsensitive)
{
    QString key;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0)
            key += kSeparator;
        if (values[i].isNull()) {
            key += kNullTag;
        } else {
            key += kValueTag;
            key += keyText(keys[i].type, values[i], caseInsensitive);
        }
    }
    return key;
}

} // namespace

class LocateIndexes::Index {
public:
    Index(const std::vector<KeyColumn>& keys, bool caseInsensitive, const RowStore& store, const RowView& view)
    {
        entries_.reserve(view.count());
        QVariantList values;
        for (int position = 0; position < view.count(); ++position) {
            values.clear();
            for (const KeyColumn& key : keys)
                values.append(store.value(view.rowAt(position), key.column));
            entries_.push_back({encode(keys, values, caseInsensitive), position});
        }
        std::sort(entries_.begin(), entries_.end());
        buildMinimumTree();
        // Sorted by key and then position: the first entry of each key holds
        // its first position.
        firstOf_.reserve(qsizetype(entries_.size()));
        for (size_t i = 0; i < entries_.size(); ++i)
            if (i == 0 || entries_[i].first != entries_[i - 1].first)
                firstOf_.insert(entries_[i].first, entries_[i].second);
    }

    int findExact(const QString& key) const { return firstOf_.value(key, -1); }

    int findPrefix(const QString& prefix) const
    {
        const auto low = std::lower_bound(entries_.begin(), entries_.end(), Entry{prefix, INT_MIN});
        const auto high = std::partition_point(low, entries_.end(),
                                               [&](const Entry& entry) { return entry.first.startsWith(prefix); });
        return low == high ? -1 : minimum(int(low - entries_.begin()), int(high - entries_.begin()));
    }

private:
    using Entry = std::pair<QString, int>;

    // A segment tree over the positions in key order answers "the first
    // position among these keys" in O(log n).
    void buildMinimumTree()
    {
        const size_t n = entries_.size();
        tree_.assign(2 * n, INT_MAX);
        for (size_t i = 0; i < n; ++i)
            tree_[n + i] = entries_[i].second;
        for (size_t i = n - 1; i > 0 && n > 1; --i)
            tree_[i] = std::min(tree_[2 * i], tree_[2 * i + 1]);
    }

    int minimum(int from, int to) const
    {
        int result = INT_MAX;
        const int n = int(entries_.size());
        for (from += n, to += n; from < to; from /= 2, to /= 2) {
            if (from & 1)
                result = std::min(result, tree_[from++]);
            if (to & 1)
                result = std::min(result, tree_[--to]);
        }
        return result;
    }

    std::vector<Entry> entries_;
    std::vector<int> tree_;
    QHash<QString, int> firstOf_;
};

LocateIndexes::LocateIndexes() = default;
LocateIndexes::~LocateIndexes() = default;

LocateIndexes::Index& LocateIndexes::indexFor(const std::vector<KeyColumn>& keys, bool caseInsensitive,
                                             const RowStore& store, const RowView& view)
{
    const auto sameColumns = [&keys](const std::vector<int>& columns) {
        return std::equal(columns.begin(), columns.end(), keys.begin(), keys.end(),
                          [](int column, const KeyColumn& key) { return column == key.column; });
    };
    for (const Built& built : indexes_)
        if (built.caseInsensitive == caseInsensitive && sameColumns(built.columns))
            return *built.index;
    std::vector<int> columns;
    for (const KeyColumn& key : keys)
        columns.push_back(key.column);
    indexes_.push_back({caseInsensitive, std::move(columns), std::make_shared<Index>(keys, caseInsensitive, store, view)});
    return *indexes_.back().index;
}

int LocateIndexes::find(const std::vector<KeyColumn>& keys, const QVariantList& values, KeyMatch match,
                        const RowStore& store, const RowView& view)
{
    const Index& index = indexFor(keys, match.caseInsensitive, store, view);
    const QString key = encode(keys, values, match.caseInsensitive);
    const bool partial = match.partial && isTextKey(keys.back().type) && !values.back().isNull();
    return partial ? index.findPrefix(key) : index.findExact(key);
}

const std::vector<KeyColumn>* LocateIndexes::knownKeys(const QString& keyFields) const
{
    for (const auto& [names, keys] : knownKeys_)
        if (names == keyFields)
            return &keys;
    return nullptr;
}

void LocateIndexes::rememberKeys(const QString& keyFields, std::vector<KeyColumn> keys)
{
    constexpr size_t kKept = 16;
    if (knownKeys_.size() >= kKept)
        knownKeys_.erase(knownKeys_.begin());
    knownKeys_.emplace_back(keyFields, std::move(keys));
}

} // namespace dataset
