#pragma once
// KeyLocator: a Locate prepared once for a dataset, a list of key fields and
// the matching options, for searches repeated many times. Each search takes
// its values as the caller holds them (numbers and texts, viewed), finds
// the first row in cursor order as Locate does and makes it the current
// record; the field names are resolved again only after the dataset's
// fields or rows change. It must not outlive its dataset.

#include "platform/dataset/DataSet.h"
#include "platform/dataset/LocateValue.h"

#include <initializer_list>
#include <memory>

namespace dataset {

class KeyLocator {
public:
    KeyLocator(DataSet& data, const QString& keyFields, TLocateOptions options = {});
    ~KeyLocator();
    KeyLocator(const KeyLocator&) = delete;
    KeyLocator& operator=(const KeyLocator&) = delete;

    // One value per key field; false, the cursor unmoved, when no row matches.
    bool Locate(std::initializer_list<LocateValue> values) const;

private:
    DataSet& data_;
    std::unique_ptr<KeySearch> search_;
    TLocateOptions options_;
};

} // namespace dataset
