#pragma once
// LocateIndexes: the search indexes of a dataset, one per list of key
// columns and matching rule, built the first time a search needs it, kept
// right as rows change, appear or go, and dropped when the rows are fetched
// again. A search converts its values to the keys' parts once, without
// building a text of them.

#include "platform/dataset/KeyIndex.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <span>
#include <vector>

namespace dataset {

class RowStore;
class RowView;

struct KeyMatch {
    bool caseInsensitive = false;
    bool partial = false;   // leading characters of the last key, when it is a text
};

class Q_DECL_HIDDEN LocateIndexes {   // the dataset's own, as KeyIndex
public:
    LocateIndexes();
    ~LocateIndexes();

    // The first shown position whose keys equal values (one per key, of any
    // type the key's field takes), or -1; also -1 when a value cannot be one
    // of its key's values, as a text code searched in a numeric column.
    int find(const std::vector<KeyColumn>& keys, std::span<const QVariant> values, KeyMatch match,
             const RowStore& store, const RowView& view);
    void clear()
    {
        indexes_.clear();
        last_ = {};
    }
    // The row's values changed, or it was shown or hidden.
    void rowChanged(int row, const RowStore& store, const RowView& view);

    // The key columns a list of field names was resolved to, so that a
    // search repeated many times resolves its names once; null when not
    // known. Forgotten when the fields change.
    const std::vector<KeyColumn>* knownKeys(const QString& keyFields) const;
    void rememberKeys(const QString& keyFields, std::vector<KeyColumn> keys);
    void forgetKeys()
    {
        knownKeys_.clear();
        last_ = {};
    }

private:
    KeyIndex& indexFor(const std::vector<KeyColumn>& keys, bool caseInsensitive, const RowStore& store, const RowView& view);

    std::vector<std::unique_ptr<KeyIndex>> indexes_;   // a dataset has few; a scan finds one without hashing a name
    std::vector<std::pair<QString, std::vector<KeyColumn>>> knownKeys_;
    // The index of the last search, by the known keys it was made with: a
    // search repeated with the same names finds it without comparing columns.
    struct Last {
        const std::vector<KeyColumn>* keys = nullptr;
        bool caseInsensitive = false;
        KeyIndex* index = nullptr;
    } last_;
};

} // namespace dataset
