#include "platform/dataset/LocateIndex.h"

#include "platform/dataset/RowStore.h"
#include "platform/dataset/RowView.h"

#include <QDateTime>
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
        QString text = value.toString();
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
            --end;
        text.truncate(end);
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

QString indexName(const std::vector<KeyColumn>& keys, bool caseInsensitive)
{
    QString name = caseInsensitive ? QStringLiteral("i") : QStringLiteral("s");
    for (const KeyColumn& key : keys)
        name += QLatin1Char(':') + QString::number(key.column);
    return name;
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
    }

    int findExact(const QString& key) const
    {
        const auto found = std::lower_bound(entries_.begin(), entries_.end(), Entry{key, INT_MIN});
        return found != entries_.end() && found->first == key ? found->second : -1;
    }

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
};

LocateIndexes::LocateIndexes() = default;
LocateIndexes::~LocateIndexes() = default;

int LocateIndexes::find(const std::vector<KeyColumn>& keys, const QVariantList& values, KeyMatch match,
                        const RowStore& store, const RowView& view)
{
    const QString name = indexName(keys, match.caseInsensitive);
    std::shared_ptr<Index>& index = indexes_[name];
    if (!index)
        index = std::make_shared<Index>(keys, match.caseInsensitive, store, view);
    const QString key = encode(keys, values, match.caseInsensitive);
    const bool partial = match.partial && isTextKey(keys.back().type) && !values.back().isNull();
    return partial ? index->findPrefix(key) : index->findExact(key);
}

} // namespace dataset
