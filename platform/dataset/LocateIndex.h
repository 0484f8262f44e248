#pragma once
// LocateIndexes: the search indexes of a dataset, one per list of key
// columns and matching rule, built the first time a search needs it and
// dropped whenever the rows change. An index holds every shown row's key as
// one comparable text, sorted, with the row's position: an exact search is a
// binary search, a leading-characters search a binary search for the range
// plus a minimum over it, so both find the first row a scan would.

#include "platform/dataset/ServerInterface.h"

#include <QString>
#include <QVariantList>
#include <memory>
#include <vector>

namespace dataset {

class RowStore;
class RowView;

struct KeyColumn {
    int column = -1;   // in the store
    FieldType type = FieldType::String;
};

struct KeyMatch {
    bool caseInsensitive = false;
    bool partial = false;   // leading characters of the last key, when it is a text
};

class LocateIndexes {
public:
    LocateIndexes();
    ~LocateIndexes();

    // The first shown position whose keys equal values (each already of its
    // key's type), or -1.
    int find(const std::vector<KeyColumn>& keys, const QVariantList& values, KeyMatch match,
             const RowStore& store, const RowView& view);
    void clear() { indexes_.clear(); }

    // The key columns a list of field names was resolved to, so that a
    // search repeated many times resolves its names once; null when not
    // known. Forgotten when the fields change.
    const std::vector<KeyColumn>* knownKeys(const QString& keyFields) const;
    void rememberKeys(const QString& keyFields, std::vector<KeyColumn> keys);
    void forgetKeys() { knownKeys_.clear(); }

private:
    class Index;
    struct Built {
        bool caseInsensitive;
        std::vector<int> columns;
        std::shared_ptr<Index> index;   // shared: its deleter is made where Index is complete
    };
    Index& indexFor(const std::vector<KeyColumn>& keys, bool caseInsensitive, const RowStore& store, const RowView& view);

    std::vector<Built> indexes_;   // a dataset has few; a scan finds one without hashing a name
    std::vector<std::pair<QString, std::vector<KeyColumn>>> knownKeys_;
};

} // namespace dataset
