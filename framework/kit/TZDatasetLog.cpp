// The dataset log.

#include "framework/kit/TZDatasetLog.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"

namespace {

// Follows a data source's stateChanged signal and adds a dated entry for each change of dataset
// state, beside the entries callers add through record(). lastState_ holds the state last logged,
// so a repeated signal leaves no entry.
QString stateName(int state)
{
    // Indexed by the state's number, so the names must keep the order of the dataset's states.
    static const char* const names[] = {"inactivo", "consulta", "edición", "inserción", "cálculo"};
    return state >= 0 && state < int(std::size(names)) ? QString::fromUtf8(names[state]) : QString::number(state);
}

} // namespace

TZDatasetLog::TZDatasetLog(QObject* owner) : QObject(owner) {}

void TZDatasetLog::SetDataSource(dataset::DataSource* source)
{
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    // No state equals -1, so the first signal of the new source is logged even if its state
    // matches the old one's.
    lastState_ = -1;
    if (source)
        connect(source, &dataset::DataSource::stateChanged, this, &TZDatasetLog::stateChanged);
}

void TZDatasetLog::record(const QString& operation)
{
    if (entries_.size() >= capacity)
        entries_.removeFirst();
    entries_.append({QDateTime::currentDateTime(), operation});
}

void TZDatasetLog::stateChanged()
{
    const dataset::DataSet* data = source_ ? source_->DataSet() : nullptr;
    const int state = data ? int(data->State()) : int(dataset::dsInactive);
    if (state == lastState_)
        return;
    if (lastState_ == dataset::dsEdit || lastState_ == dataset::dsInsert)
        if (state == dataset::dsBrowse && data && data->ChangeCount() > 0)
            record(QStringLiteral("registro grabado"));
    record(QStringLiteral("estado: %1").arg(stateName(state)));
    lastState_ = state;
}
