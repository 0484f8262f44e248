// A keyed record of a dataset read without moving its cursor.
#include "data/KeyedRecordSource.h"

#include "data/DataSetReportSource.h"
#include "platform/dataset/DataSet.h"

KeyedRecordSource::KeyedRecordSource(QString name, dataset::DataSet& data, QString keyField, std::function<QVariant()> key)
    : name_(std::move(name)), data_(data), keyField_(std::move(keyField)), key_(std::move(key))
{
}

QVariant KeyedRecordSource::value(const QString& field) const
{
    const dataset::Field& found = data_.FieldByName(field);
    return presentedValue(found, data_.Lookup(keyField_, key_(), found.FieldName()));
}
