/*
 * Ties an observer to at most one dataset by entering itself in that dataset's list of sources,
 * and relays what the dataset reports: the Qt signal first, then the callback if one is set.
 */
#include "platform/dataset/DataSource.h"

#include "platform/dataset/DataSet.h"

namespace dataset {

DataSource::DataSource(QObject* owner) : QObject(owner) {}

// Leaves quietly: whoever listens may already be half destroyed.
DataSource::~DataSource()
{
    if (dataSet_)
        dataSet_->sources_.removeOne(this);
}

void DataSource::SetDataSet(dataset::DataSet* dataSet)
{
    if (dataSet == dataSet_)
        return;
    if (dataSet_)
        dataSet_->sources_.removeOne(this);
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->sources_.append(this);
    // Sent once both lists are up to date, and also when the new dataset is null, so that
    // listeners drop what they showed.
    notifyStateChanged();
    notifyDataChanged(nullptr);
}

void DataSource::notifyDataChanged(Field* field)
{
    emit dataChanged(field);
    if (OnDataChange)
        OnDataChange(*this, field);
}

void DataSource::notifyRecordMoved()
{
    emit recordMoved();
    if (OnDataChange)
        OnDataChange(*this, nullptr);
}

void DataSource::notifyStateChanged()
{
    emit stateChanged();
    if (OnStateChange)
        OnStateChange(*this);
}

void DataSource::notifyUpdateData()
{
    emit updateData();
}

} // namespace dataset
