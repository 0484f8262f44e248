// Editing one record of the dataset: insert and append, edit, post, cancel
// and delete, with their events in the platform's order. Posting writes the
// record to the stored rows and to the change log.

#include "platform/dataset/DataSet.h"

#include "platform/dataset/ChangeLog.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/EditBuffer.h"
#include "platform/dataset/RowStore.h"
#include "platform/dataset/RowView.h"

namespace dataset {

void DataSet::Append()
{
    beginInsert(true);
}

void DataSet::Insert()
{
    beginInsert(false);
}

// The new record lives only in edit_ until postRecord stores it, so giving it up needs no change
// to the store, the view or the log.
void DataSet::beginInsert(bool append)
{
    requireActive();
    CheckBrowseMode();
    fire(BeforeInsert);
    fire(BeforeScroll);
    auto buffer = std::make_unique<EditBuffer>();
    buffer->values = QVariantList(qsizetype(dataFields_.size()));
    // Insert takes the current record's place and pushes it down: at position 3 the new one goes
    // to 3. Append, or having no current record, puts it at the end.
    buffer->insertPosition = append || position_ < 0 ? view_->count() : position_;
    const int row = buffer->insertPosition;
    edit_ = std::move(buffer);
    setState(dsInsert, {RowChange::Inserted, row});
    try {
        readCurrent();
        fire(OnNewRecord);
    } catch (...) {
        // If reading the record or OnNewRecord throws, the announced row is withdrawn again and
        // the dataset returns to browsing before the error goes on.
        edit_.reset();
        setState(dsBrowse, {RowChange::Removed, row});
        readCurrent();
        throw;
    }
    // Values set by OnNewRecord do not count as changes, so CheckBrowseMode cancels a new record
    // nobody touched instead of posting it.
    edit_->modified = false;
    notifyDataChanged(nullptr);
    fire(AfterInsert);
    fire(AfterScroll);
}

void DataSet::Edit()
{
    requireActive();
    if (edit_)
        return;
    if (IsEmpty()) {
        Insert();
        return;
    }
    fire(BeforeEdit);
    auto buffer = std::make_unique<EditBuffer>();
    // The buffer starts as a copy of the stored values; postRecord later compares the two to find
    // what changed.
    buffer->values = storedValues(currentRow());
    edit_ = std::move(buffer);
    setState(dsEdit);
    notifyDataChanged(nullptr);
    fire(AfterEdit);
}

bool DataSet::CurrentRecordLocked() const
{
    // RecordLocked is tested first because calling an empty handler would throw.
    return RecordLocked && Active() && state_ == dsBrowse && !IsEmpty() && RecordLocked(*this);
}

bool DataSet::Modified() const
{
    return edit_ && edit_->modified;
}

void DataSet::Post()
{
    requireActive();
    if (!edit_)
        return;
    // Lets pending input reach the buffer before it is stored. Unlike CheckBrowseMode, Post goes
    // on even when nothing was modified.
    notifyUpdateData();
    postRecord();
}

void DataSet::CheckBrowseMode()
{
    requireActive();
    if (!edit_)
        return;
    notifyUpdateData();
    if (edit_->modified)
        postRecord();
    else
        Cancel();
}

void DataSet::postRecord()
{
    // Fires before anything is written, so an exception from it leaves the edit open and the store
    // untouched.
    fire(BeforePost);
    const bool inserting = edit_->insertPosition >= 0;
    const int row = inserting ? store_->appendRow() : currentRow();
    const QVariantList original = storedValues(row);
    std::vector<bool> written(size_t(original.size()), false);
    bool changed = false;
    for (int column = 0; column < original.size(); ++column) {
        // Only differing columns are written and marked. A modification that ends with no
        // difference gets no log entry, while an insert is logged regardless.
        if (edit_->values.at(column) == original.at(column))
            continue;
        store_->setValue(row, column, edit_->values.at(column));
        written[size_t(column)] = changed = true;
    }
    if (inserting) {
        view_->insert(edit_->insertPosition, row);
        log_->inserted(row);
        position_ = edit_->insertPosition;
    } else if (changed) {
        log_->modified(row, original, written);
    }
    // The buffer is dropped only after its values and insertPosition have been used.
    edit_.reset();
    setState(dsBrowse);
    rowChanged(row);
    showCurrent(nullptr);
    fire(AfterPost);
    fire(OnChangeLogged);
}

void DataSet::Cancel()
{
    requireActive();
    if (!edit_)
        return;
    fire(BeforeCancel);
    // Must be read before edit_ is reset, since the position is kept there.
    const int inserted = InsertRow();
    edit_.reset();
    setState(dsBrowse, inserted >= 0 ? RowChange{RowChange::Removed, inserted} : RowChange{});
    showCurrent(nullptr);
    fire(AfterCancel);
}

void DataSet::Delete()
{
    requireActive();
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    if (IsEmpty())
        throw DatabaseError(QStringLiteral("No hay ningún registro que borrar"));
    fire(BeforeDelete);
    fire(BeforeScroll);
    const int row = currentRow();
    const int removed = position_;
    // Logs the stored values, not those of an unposted edit, so that revert() can put the row back
    // as it was.
    log_->deleted(row, storedValues(row));
    view_->hide(row);
    edit_.reset();
    setState(dsBrowse, {RowChange::Removed, removed});
    // The position stays, which makes the following record current. Deleting position 4 of 5
    // leaves four rows, so it becomes 3.
    position_ = IsEmpty() ? -1 : std::min(position_, view_->count() - 1);
    bof_ = eof_ = IsEmpty();
    rowChanged(row);
    showCurrent(nullptr);
    fire(AfterDelete);
    fire(OnChangeLogged);
    fire(AfterScroll);
}

} // namespace dataset
