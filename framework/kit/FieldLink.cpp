// The link between a data-aware control and its field.

#include "framework/kit/FieldLink.h"

#include "framework/kit/ErrorDisplay.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

namespace kit {

// Ties one named field to a control by turning the data source's signals into refresh() and
// updateData(). The field is looked up by name at each use and not stored, so it is null while the
// dataset is closed or the name is empty. Writes pass through write(), which calls startEdit()
// first; when either step raises, the error is shown and refresh() lets the control return to the
// field's value.
FieldLink::FieldLink(QObject* owner) : QObject(owner) {}

void FieldLink::SetDataSource(dataset::DataSource* source)
{
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source) {
        connect(source, &dataset::DataSource::dataChanged, this, &FieldLink::onDataChanged);
        connect(source, &dataset::DataSource::recordMoved, this, &FieldLink::refresh);
        connect(source, &dataset::DataSource::stateChanged, this, &FieldLink::refresh);
        connect(source, &dataset::DataSource::updateData, this, &FieldLink::updateData);
    }
    // Sent for a null source too, so the control can drop the value of the former one.
    emit refresh();
}

void FieldLink::SetDataField(const QString& name)
{
    fieldName_ = name;
    emit refresh();
}

dataset::DataSet* FieldLink::dataSet() const
{
    return source_ ? source_->DataSet() : nullptr;
}

dataset::Field* FieldLink::field() const
{
    dataset::DataSet* data = dataSet();
    return data && data->Active() && !fieldName_.isEmpty() ? data->FindField(fieldName_) : nullptr;
}

bool FieldLink::editing() const
{
    const dataset::DataSet* data = dataSet();
    return data && (data->State() == dataset::dsEdit || data->State() == dataset::dsInsert);
}

bool FieldLink::startEdit()
{
    if (editing())
        return true;
    dataset::DataSet* data = dataSet();
    if (!data || !data->Active())
        return false;
    const bool started = guarded([data] { data->Edit(); });
    if (!started)
        emit refresh();
    // Edit() returning without an exception is not enough; the state is read again before the
    // caller may write.
    return started && editing();
}

bool FieldLink::write(const std::function<void(dataset::Field&)>& step)
{
    dataset::Field* target = field();
    if (!target || !startEdit())
        return false;
    const bool written = guarded([&] { step(*target); });
    if (!written)
        emit refresh();
    return written;
}

void FieldLink::onDataChanged(dataset::Field* changed)
{
    // Calculated values follow any change of their record.
    const dataset::Field* own = field();
    // Null stands for a record-level change, which concerns whichever field is bound.
    if (!changed || changed == own || (own && own->FieldKind() != dataset::fkData))
        emit refresh();
}

} // namespace kit
