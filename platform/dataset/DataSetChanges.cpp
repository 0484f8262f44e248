// The dataset's change log seen from outside: sending it to the provider as
// one delta and keeping the provider's answer per change, undoing changes,
// and what the clerk may review of them.

#include "platform/dataset/DataSet.h"

#include "platform/dataset/ChangeLog.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/RowStore.h"
#include "platform/dataset/RowView.h"

#include <algorithm>

namespace dataset {
namespace {

// Only whole numbers and date-times change form; texts, doubles and blobs
// go as they were read.
QVariantList forDelta(const QVariantList& values, const std::vector<FieldType>& types)
{
    QVariantList result;
    result.reserve(values.size());
    for (int i = 0; i < values.size(); ++i) {
        // types is read by the same column index as values, so it must hold a type for each value;
        // both follow the order of dataFields_.
        const FieldType type = types[size_t(i)];
        const bool reformed = type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::DateTime;
        result.append(reformed ? deltaForm(type, values[i]) : values[i]);
    }
    return result;
}

// An entry that carries an error was refused by an earlier apply. WholeLog sends it again, while
// another scope leaves it waiting in the log. ChangeCount and ApplyUpdates both ask here, so the
// count agrees with what would be sent.
bool sentIn(DataSet::ApplyScope scope, const LogEntry& entry)
{
    return scope == DataSet::ApplyScope::WholeLog || entry.error.isEmpty();
}

} // namespace

// With three logged changes, one of them refused earlier, WholeLog gives 3 and the other scope
// gives 2. A closed dataset answers 0 before the log is touched.
int DataSet::ChangeCount(ApplyScope scope) const
{
    if (!Active())
        return 0;
    if (scope == ApplyScope::WholeLog)
        return log_->count();
    int count = 0;
    for (int i = 0; i < log_->count(); ++i)
        count += sentIn(scope, log_->at(i)) ? 1 : 0;
    return count;
}

// Gives one value per data field, in the order delta() lists its columns. The hidden row key's
// store column comes after the data fields, so it stays out.
QVariantList DataSet::deltaValues(int row) const
{
    QVariantList values;
    values.reserve(qsizetype(dataFields_.size()));
    for (size_t column = 0; column < dataFields_.size(); ++column)
        values.append(store_->deltaValue(row, int(column)));
    return values;
}

// Columns never assigned since the row was read still hold the original
// value, so only the assigned ones are read from the store and compared.
void DataSet::modification(const LogEntry& entry, Change& change) const
{
    // change.original must already be filled in delta form: its size sets the number of columns,
    // and the current values are compared with it in that same form.
    change.current.reserve(change.original.size());
    change.changed = QList<bool>(change.original.size(), false);
    for (int column = 0; column < change.original.size(); ++column) {
        if (!entry.written.at(size_t(column))) {
            change.current.append(change.original.at(column));
            continue;
        }
        QVariant value = store_->deltaValue(entry.row, column);
        // An assigned column may still be unchanged. If 5 was changed to 7 and then back to 5,
        // written is true but changed is false. The comparison has to come before value is moved
        // away on the next line.
        change.changed[column] = value != change.original.at(column);
        change.current.append(std::move(value));
    }
}

// The delta of the log's entries at the given indices, in their order.
Delta DataSet::delta(const QList<int>& entries) const
{
    Delta delta;
    std::vector<FieldType> types;
    types.reserve(dataFields_.size());
    for (Field* field : dataFields_) {
        delta.columns.append(ColumnDesc{field->FieldName(), field->DataType(), field->Size(), false});
        types.push_back(field->DataType());
    }
    delta.changes.reserve(entries.size());
    for (const int i : entries) {
        const LogEntry& entry = log_->at(i);
        Change change;
        change.kind = entry.kind;
        // Without a row key column the change goes out with rowKey unset.
        if (rowKeyColumn_ >= 0)
            change.rowKey = store_->value(entry.row, rowKeyColumn_);
        // An insert has no original values and a delete gets no current ones; a modification
        // carries both.
        if (entry.kind != ChangeKind::Insert)
            change.original = forDelta(entry.original, types);
        if (entry.kind == ChangeKind::Insert)
            change.current = deltaValues(entry.row);
        // Must follow the filling of change.original above, which modification() reads.
        if (entry.kind == ChangeKind::Modify)
            modification(entry, change);
        delta.changes.append(std::move(change));
    }
    return delta;
}

// What the database wrote itself replaces what the row was sent with.
void DataSet::keepStored(int row, const QList<StoredValue>& stored)
{
    for (const StoredValue& value : stored) {
        // Column names match without regard to case, and a stored value whose column has no data
        // field is dropped. The field's place in dataFields_ is also its store column.
        const auto field = std::find_if(dataFields_.cbegin(), dataFields_.cend(), [&value](const Field* each) {
            return each->FieldName().compare(value.column, Qt::CaseInsensitive) == 0;
        });
        if (field != dataFields_.cend())
            store_->setValue(row, int(field - dataFields_.cbegin()), value.value);
    }
}

// Sends the chosen entries as one delta and settles each by its answer: an applied change leaves
// the log, a refused one stays with its error text. Returns the number refused.
int DataSet::ApplyUpdates(int maxErrors, ApplyScope scope)
{
    requireActive();
    // An open edit is posted or cancelled first, so that the log is complete before its indices
    // are collected.
    CheckBrowseMode();
    QList<int> sent;
    for (int i = 0; i < log_->count(); ++i)
        if (sentIn(scope, log_->at(i)))
            sent.append(i);
    if (sent.isEmpty())
        return 0;
    const QList<ChangeResult> results = appServer().applyUpdates(providerName_, delta(sent));
    int refused = 0;
    QString firstError;
    // Goes from the last entry to the first because removing an entry shifts those after it. With
    // sent = {0, 2, 3}, removing 3 and then 2 leaves index 0 still right. results is matched by
    // place in sent (k), not by log index (i).
    for (qsizetype k = sent.size() - 1; k >= 0; --k) {
        const int i = sent.at(k);
        LogEntry& entry = log_->at(i);
        // An answer shorter than the delta counts as a refusal for the entries it does not reach,
        // so an unanswered change is kept.
        if (k < results.size() && results[k].applied) {
            // The new row takes the key the provider gave it, which delta() sends when the row is
            // changed later.
            if (entry.kind == ChangeKind::Insert && rowKeyColumn_ >= 0)
                store_->setValue(entry.row, rowKeyColumn_, results[k].rowKey);
            keepStored(entry.row, results[k].stored);
            if ((entry.kind == ChangeKind::Insert && rowKeyColumn_ >= 0) || !results[k].stored.isEmpty())
                rowChanged(entry.row);
            // entry refers into the log, so nothing may use it after this removal.
            log_->remove(i);
            continue;
        }
        entry.error = k >= results.size()           ? QStringLiteral("El servidor no respondió sobre este cambio")
                    : results[k].error.isEmpty()    ? QStringLiteral("El servidor rechazó el cambio")
                                                    : results[k].error;
        // Overwritten at each refusal; as the loop runs backwards, it ends with the error of the
        // earliest refused change.
        firstError = entry.error;
        ++refused;
    }
    notifyDataChanged(nullptr);
    // Thrown only after every answer has been kept, so applied changes are already out of the log.
    // One refusal throws with maxErrors 0 but is returned with maxErrors 1; a negative maxErrors
    // does not throw.
    if (maxErrors >= 0 && refused > maxErrors)
        throw DatabaseError(firstError);
    return refused;
}

void DataSet::CancelUpdates()
{
    requireActive();
    Cancel();
    // Read after Cancel has dropped any open edit and before the reverts change which rows are
    // shown, so that afterRevert can look for the same record.
    const int row = currentRow();
    // Backwards, because revert() removes the entry it undoes and would shift the indices still to
    // come.
    for (int i = log_->count() - 1; i >= 0; --i)
        revert(i);
    afterRevert(row);
}

void DataSet::RevertRecord()
{
    requireActive();
    Cancel();
    const int row = currentRow();
    // A record without a logged change has nothing to revert, though an open edit on it has been
    // cancelled by now.
    const int index = log_->indexOf(row);
    if (index < 0)
        return;
    revert(index);
    afterRevert(row);
}

void DataSet::RevertChange(int index)
{
    requireActive();
    Cancel();
    if (index < 0 || index >= log_->count())
        throw DatabaseError(QStringLiteral("No existe el cambio %1").arg(index));
    const int row = currentRow();
    revert(index);
    afterRevert(row);
}

// Undoes one entry in the store and the view, then drops it. An inserted row is only hidden; a
// modified or deleted one gets its original values back, and a deleted one is shown again. The
// caller must run afterRevert() to put the cursor right.
void DataSet::revert(int index)
{
    const LogEntry& entry = log_->at(index);
    if (entry.kind == ChangeKind::Insert) {
        view_->hide(entry.row);
    } else {
        for (int column = 0; column < entry.original.size(); ++column)
            store_->setValue(entry.row, column, entry.original.at(column));
        if (entry.kind == ChangeKind::Delete)
            view_->show(entry.row);
    }
    rowChanged(entry.row);
    // Last, since entry is a reference to the element being removed.
    log_->remove(index);
}

// Stays on the record it was on when that record is still shown.
void DataSet::afterRevert(int row)
{
    const int kept = view_->positionOf(row);
    // If the row is gone, the cursor keeps its place as far as the view allows: position 4 with
    // four rows left becomes 3. The empty case is tested first because clamp needs an upper bound
    // of at least 0.
    position_ = kept >= 0 ? kept : (IsEmpty() ? -1 : std::clamp(position_, 0, view_->count() - 1));
    bof_ = eof_ = IsEmpty();
    showCurrent(nullptr);
}

QList<PendingChange> DataSet::PendingChanges() const
{
    QList<PendingChange> changes;
    // ChangeCount() is 0 on a closed dataset, so the log is not read then.
    for (int i = 0; i < ChangeCount(); ++i) {
        const LogEntry& entry = log_->at(i);
        const QVariantList current = entry.kind == ChangeKind::Delete ? QVariantList() : storedValues(entry.row);
        changes.append(PendingChange{entry.kind, entry.error, entry.original, current, entry.row});
    }
    return changes;
}

TUpdateStatus DataSet::UpdateStatus() const
{
    // A closed dataset passes row -1, which reads as unmodified; errorOfRow likewise turns it into
    // an empty text.
    return statusOfRow(Active() ? currentRow() : -1);
}

QString DataSet::UpdateError() const
{
    return errorOfRow(Active() ? currentRow() : -1);
}

TUpdateStatus DataSet::RecordUpdateStatus(int position) const
{
    return statusOfRow(rowAtPosition(position));
}

QString DataSet::RecordUpdateError(int position) const
{
    return errorOfRow(rowAtPosition(position));
}

int DataSet::rowAtPosition(int position) const
{
    // position counts shown rows from 0. The answer is the store row, or -1 when the dataset is
    // closed or the position is out of range.
    return Active() && position >= 0 && position < view_->count() ? view_->rowAt(position) : -1;
}

TUpdateStatus DataSet::statusOfRow(int row) const
{
    const int index = row >= 0 ? log_->indexOf(row) : -1;
    if (index < 0)
        return usUnmodified;
    // Any logged change other than an insert reports usModified.
    return log_->at(index).kind == ChangeKind::Insert ? usInserted : usModified;
}

QString DataSet::errorOfRow(int row) const
{
    const int index = row >= 0 ? log_->indexOf(row) : -1;
    return index < 0 ? QString() : log_->at(index).error;
}

} // namespace dataset
