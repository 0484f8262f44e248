#pragma once
// ChangeLog: the posted changes of a dataset not yet accepted by the server,
// one entry per stored row, in the order they were first made. A row edited
// twice keeps one entry with the values it had when it was read; deleting a
// row inserted since keeps nothing, since the server never saw it.

#include "platform/dataset/ServerInterface.h"

#include <QString>
#include <QVariantList>
#include <vector>

namespace dataset {

struct LogEntry {
    ChangeKind kind = ChangeKind::Insert;
    int row = -1;
    QVariantList original;   // stored values as read (Modify, Delete)
    std::vector<bool> written;   // per column, assigned since it was read (Modify)
    QString error;           // the server's refusal, until the row changes again
};

class ChangeLog {
public:
    int count() const { return int(entries_.size()); }
    const LogEntry& at(int index) const { return entries_[index]; }
    LogEntry& at(int index) { return entries_[index]; }
    int indexOf(int row) const;   // -1 when the row has no entry

    void inserted(int row);
    void modified(int row, const QVariantList& original, const std::vector<bool>& written);
    void deleted(int row, const QVariantList& original);

    void remove(int index) { entries_.erase(entries_.begin() + index); }
    // Puts back an entry taken out by remove, at the same index.
    void restore(int index, LogEntry entry) { entries_.insert(entries_.begin() + index, std::move(entry)); }
    void clear() { entries_.clear(); }

private:
    std::vector<LogEntry> entries_;
};

} // namespace dataset
