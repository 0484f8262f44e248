// Walking a client dataset for the report engine.
#include "data/DataSetReportSource.h"

#include "platform/dataset/DataSet.h"

#include <exception>

QVariant presentedValue(const dataset::Field& field, const QVariant& value)
{
    if (value.isNull() || field.DataType() == dataset::FieldType::Blob)
        return value;
    return field.displayTextOf(value);
}

DataSetReportSource::DataSetReportSource(QString name, dataset::DataSet& data) : name_(std::move(name)), data_(data) {}

void DataSetReportSource::walkStarted()
{
    startedAt_ = data_.RecNo();
    data_.DisableControls();
}

// Observers hear of the one move back, not of the walk. A record that can no
// longer be reached leaves the dataset where the walk ended.
void DataSetReportSource::walkEnded()
{
    data_.EnableControls();
    try {
        if (data_.Active() && startedAt_ > 0 && startedAt_ <= data_.RecordCount())
            data_.SetRecNo(startedAt_);
    } catch (const std::exception&) {
    }
}

void DataSetReportSource::first()
{
    data_.First();
}

void DataSetReportSource::next()
{
    data_.Next();
}

int DataSetReportSource::recordCount() const
{
    return data_.RecordCount();
}

bool DataSetReportSource::eof() const
{
    return data_.Eof();
}

QVariant DataSetReportSource::value(const QString& field) const
{
    const dataset::Field& found = data_.FieldByName(field);
    return presentedValue(found, found.Value());
}
