/*
 * Keeps one KeySearch and its options beside a data set, so that repeated Locate calls pass only
 * the values and hand the same search object back.
 */
#include "platform/dataset/KeyLocator.h"

#include "platform/dataset/LocateIndex.h"

namespace dataset {

KeyLocator::KeyLocator(DataSet& data, const QString& keyFields, TLocateOptions options)
    : data_(data), search_(std::make_unique<KeySearch>(KeySearch{keyFields, {}})), options_(options)
{
}

KeyLocator::~KeyLocator() = default;

bool KeyLocator::Locate(std::initializer_list<LocateValue> values) const
{
    return data_.locate(*search_, std::span<const LocateValue>(values.begin(), values.size()), options_);
}

} // namespace dataset
