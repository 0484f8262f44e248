/*
 * Turns successive changes to a row into one pending entry: modified and deleted look the row up
 * with indexOf and alter the entry found or append one, while inserted appends without looking.
 */
#include "platform/dataset/ChangeLog.h"

namespace dataset {

int ChangeLog::indexOf(int row) const
{
    for (int i = 0; i < count(); ++i)
        if (entries_[i].row == row)
            return i;
    return -1;
}

void ChangeLog::inserted(int row)
{
    entries_.push_back(LogEntry{ChangeKind::Insert, row, {}, {}, {}});
}

void ChangeLog::modified(int row, const QVariantList& original, const std::vector<bool>& written)
{
    const int index = indexOf(row);
    if (index < 0) {
        entries_.push_back(LogEntry{ChangeKind::Modify, row, original, written, {}});
        return;
    }
    LogEntry& entry = entries_[index];
    entry.error.clear();
    // Flags add up over edits: {true, false} and then {false, true} leave both set. An Insert
    // entry has no flags, so nothing is marked there.
    for (size_t column = 0; column < entry.written.size() && column < written.size(); ++column)
        entry.written[column] = entry.written[column] || written[column];
}

void ChangeLog::deleted(int row, const QVariantList& original)
{
    const int index = indexOf(row);
    if (index < 0) {
        entries_.push_back(LogEntry{ChangeKind::Delete, row, original, {}, {}});
    } else if (entries_[index].kind == ChangeKind::Insert) {
        remove(index);
    } else {
        entries_[index].kind = ChangeKind::Delete;
        entries_[index].error.clear();
    }
}

} // namespace dataset
