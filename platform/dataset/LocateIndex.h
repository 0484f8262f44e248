#pragma once
// LocateIndexes: the search indexes of a dataset, one per list of key
// columns and matching rule, built the first time a search needs it, kept
// right as rows change, appear or go, and dropped when the rows are fetched
// again. A search converts its values to the keys' parts once, without
// building a text of them or copying the searched texts.

#include "platform/dataset/KeyIndex.h"
#include "platform/dataset/LocateValue.h"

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

// A list of key field names as searched: the stored columns it names and,
// once searched, its index under each matching rule. Both hold while the
// dataset's fields and rows stay those of its generation.
struct Q_DECL_HIDDEN KeySearch {
    QString names;
    std::vector<KeyColumn> keys;
    KeyIndex* index[2] = {};   // case-sensitive, case-insensitive; null until searched
    int generation = -1;
};

class Q_DECL_HIDDEN LocateIndexes {   // the dataset's own, as KeyIndex
public:
    LocateIndexes();
    ~LocateIndexes();

    // The first shown position whose keys equal values (one per key, of any
    // type the key's field takes), or -1; also -1 when a value cannot be one
    // of its key's values, as a text code searched in a numeric column.
    // Inline: most searches are exact, with values of their keys' own kinds,
    // and go straight to the index.
    int find(KeySearch& search, std::span<const LocateValue> values, KeyMatch match, const RowStore& store,
             const RowView& view)
    {
        KeyIndex*& index = search.index[match.caseInsensitive ? 1 : 0];
        if (!index)
            index = &indexFor(search.keys, match.caseInsensitive, store, view);
        if (!match.caseInsensitive && !match.partial)
            if (const int found = index->findPlain(values, view); found != KeyIndex::kNotPlain)
                return found;
        return findConverted(*index, search.keys, values, match, view);
    }
    void clear();
    // The row's values changed, or it was shown or hidden.
    void rowChanged(int row, const RowStore& store, const RowView& view);

    // The search a list of field names was resolved to, so that a search
    // repeated many times resolves its names once; null when not known.
    // Names given as the same text as the last search's are matched by
    // their characters' address. Forgotten when the fields change.
    KeySearch* knownSearch(const QString& keyFields)
    {
        if (last_ && last_->names.constData() == keyFields.constData() && last_->names.size() == keyFields.size())
            return last_;
        return findSearch(keyFields);
    }
    KeySearch& rememberSearch(const QString& keyFields);
    void forgetSearches()
    {
        searches_.clear();
        last_ = nullptr;
        ++generation_;
    }

    // Whether a search's columns and index are those of the dataset's
    // current fields and rows; stamp makes them so.
    bool isCurrent(const KeySearch& search) const { return search.generation == generation_; }
    void stamp(KeySearch& search, std::vector<KeyColumn> keys)
    {
        search.keys = std::move(keys);
        search.index[0] = search.index[1] = nullptr;
        search.generation = generation_;
    }

private:
    // A search whose values need converting or folding first.
    static int findConverted(KeyIndex& index, const std::vector<KeyColumn>& keys, std::span<const LocateValue> values,
                             KeyMatch match, const RowView& view);
    KeySearch* findSearch(const QString& keyFields);
    KeyIndex& indexFor(const std::vector<KeyColumn>& keys, bool caseInsensitive, const RowStore& store, const RowView& view);

    std::vector<std::unique_ptr<KeyIndex>> indexes_;   // a dataset has few; a scan finds one without hashing a name
    std::vector<std::unique_ptr<KeySearch>> searches_;
    KeySearch* last_ = nullptr;
    int generation_ = 0;   // counts the fields and rows given up
};

} // namespace dataset
