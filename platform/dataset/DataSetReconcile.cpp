// Reconciling a refused change with the row another user left: reading that
// row from the server, taking it in place of the clerk's change, or making
// the clerk's change again over it through Edit, Post and Delete, so that
// the dataset's events (and their rules) see it as any other edit.

#include "platform/dataset/DataSet.h"

#include "platform/dataset/ChangeLog.h"
#include "platform/dataset/DataSetLoader.h"
#include "platform/dataset/EditBuffer.h"
#include "platform/dataset/RowView.h"

#include <utility>

namespace dataset {

// An open edit is refused rather than posted, because posting could change the log and make index
// mean another entry.
void DataSet::requireReconcilable(int index) const
{
    requireActive();
    if (edit_)
        throw DatabaseError(QStringLiteral("Termine la edición en curso antes de conciliar los cambios rechazados"));
    if (index < 0 || index >= log_->count())
        throw DatabaseError(QStringLiteral("No existe el cambio %1").arg(index));
}

// Reads the server's row without changing this one. No value means that the change is an insert,
// which has no earlier row, or that the provider returned no row for the key.
std::optional<QVariantList> DataSet::StoredRow(int index)
{
    requireReconcilable(index);
    const LogEntry& entry = log_->at(index);
    if (entry.kind == ChangeKind::Insert)
        return std::nullopt;
    if (rowKeyColumn_ < 0)
        throw DatabaseError(QStringLiteral("El proveedor no identifica sus registros"));
    Loader loader(*this, false);
    appServer().getStoredRow(providerName_, store_->value(entry.row, rowKeyColumn_), loader);
    if (!loader.store || loader.store->rowCount() == 0)
        return std::nullopt;
    QVariantList values;
    // Stops at the data fields, so the hidden row key stored after them is not handed out.
    for (size_t column = 0; column < dataFields_.size(); ++column)
        values.append(loader.store->value(0, int(column)));
    return values;
}

// The row shows the stored values; without them, or for an insert, it goes.
void DataSet::putStored(const LogEntry& entry, const std::optional<QVariantList>& stored)
{
    if (!stored || entry.kind == ChangeKind::Insert) {
        // The row of a logged delete is already hidden, so it is hidden only if still shown.
        if (view_->positionOf(entry.row) >= 0)
            view_->hide(entry.row);
    } else {
        for (int column = 0; column < stored->size(); ++column)
            store_->setValue(entry.row, column, stored->at(column));
        if (entry.kind == ChangeKind::Delete)
            view_->show(entry.row);
    }
    rowChanged(entry.row);
}

void DataSet::TakeStored(int index, const std::optional<QVariantList>& stored)
{
    requireReconcilable(index);
    // A copy, because the log entry is removed before entry.row is used for the last time.
    const LogEntry entry = log_->at(index);
    putStored(entry, stored);
    log_->remove(index);
    afterRevert(entry.row);
}

// The row must be shown in the view; positionOf gives -1 for a hidden one.
void DataSet::goToRow(int row)
{
    fire(BeforeScroll);
    bof_ = eof_ = false;
    scrollTo(view_->positionOf(row));
}

void DataSet::RedoOnStored(int index, const std::optional<QVariantList>& stored, bool keepEditing)
{
    requireReconcilable(index);
    // Copied so that the catch block can put the entry back after it has left the log.
    const LogEntry saved = log_->at(index);
    // An insert has no stored row to start from. Its entry simply stays in the log, opened for
    // editing if asked.
    if (saved.kind == ChangeKind::Insert) {
        if (keepEditing) {
            goToRow(saved.row);
            Edit();
        }
        return;
    }
    if (!stored) {
        // Both sides deleted the record, so there is nothing to make again and the change is
        // dropped.
        if (saved.kind == ChangeKind::Delete) {
            TakeStored(index, stored);
            return;
        }
        throw DatabaseError(QStringLiteral("El registro fue eliminado por otro usuario; el cambio no se puede aplicar de nuevo"));
    }
    // Has to be read before putStored overwrites the clerk's values in the store.
    const QVariantList mine = storedValues(saved.row);
    // The change made again waits in the log for the caller's apply.
    struct Quiet {
        Event& event;
        Event kept;
        // Gives the handler back on every way out, including an exception.
        ~Quiet() { event = std::move(kept); }
    } quiet{OnChangeLogged, std::exchange(OnChangeLogged, nullptr)};
    putStored(saved, stored);
    // The old entry goes first, so that the repeated change is logged afresh with the server's
    // values as its original.
    log_->remove(index);
    try {
        redo(saved, mine, *stored, keepEditing);
    } catch (...) {
        if (edit_)
            Cancel();
        // Undoes the attempt: the clerk's values return, a row that was shown for a repeated
        // delete is hidden again, and the entry goes back to its old index with its error.
        for (int column = 0; column < mine.size(); ++column)
            store_->setValue(saved.row, column, mine.at(column));
        if (saved.kind == ChangeKind::Delete && view_->positionOf(saved.row) >= 0)
            view_->hide(saved.row);
        rowChanged(saved.row);
        log_->restore(index, saved);
        afterRevert(saved.row);
        throw;
    }
}

void DataSet::redo(const LogEntry& entry, const QVariantList& mine, const QVariantList& stored, bool keepEditing)
{
    goToRow(entry.row);
    if (entry.kind == ChangeKind::Delete) {
        keepEditing ? Edit() : Delete();
        return;
    }
    Edit();
    // Taken after Edit, whose events may already have set fields; comparing it with stored tells
    // which ones.
    const QVariantList begun = edit_->values;
    for (int column = 0; column < mine.size(); ++column) {
        // With original 10, clerk's 12 and server's 11, the column is set to 12. A column the
        // clerk left alone keeps the server's value, and one set by the edit's events keeps
        // theirs.
        const bool clerkChanged = entry.written.at(size_t(column)) && mine.at(column) != entry.original.at(column);
        const bool setByEvents = begun.at(column) != stored.at(column);
        if (clerkChanged && !setByEvents)
            dataFields_[size_t(column)]->SetValue(mine.at(column));
    }
    if (!keepEditing)
        Post();
}

} // namespace dataset
