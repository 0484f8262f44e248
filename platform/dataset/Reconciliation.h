#pragma once
// Reconciliation: the refused changes of a dataset's log as a clerk settles
// them, one record at a time. For each refused change it reads the row as
// stored now and compares, field by field, the value the clerk started
// from, the clerk's value and the stored one; the clerk then keeps theirs
// (the change made again over the stored row and applied), takes the stored
// row, edits again over it (the cursor on it, in edit), or leaves the change
// in the log for later; but for editing again, the cursor stays where it was.
// Nothing is applied but through the apply it is given, which is the one
// every other change of the dataset takes.

#include "platform/dataset/DataSet.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace dataset {

// One declared stored field of a refused change, as its field displays it.
struct FieldComparison {
    QString name;
    QString label;
    QString original;           // what the clerk started from (empty for an insert)
    QString mine;               // what the clerk left (empty for a deletion)
    QString stored;             // what the database holds now (empty when the row is gone)
    bool changedByMe = false;
    bool changedByOthers = false;
    bool differs = false;       // the clerk's value (for a deletion, the one deleted) is not the stored one
};

struct RefusedChange {
    int index = -1;             // in the dataset's PendingChanges() when read
    int row = -1;               // the record, the same from one read to the next
    ChangeKind kind = ChangeKind::Modify;
    QString error;              // the server's refusal
    QString summary;            // the summary fields' labels and values, for a list
    std::optional<QVariantList> stored;   // none: the row is gone (or it is an insert)
    QList<FieldComparison> fields;
};

enum class ReconcileChoice { KeepMine, TakeTheirs, EditAgain, LeaveForLater };

class Reconciliation {
public:
    // Sends the dataset's log to the server; raises when a change is refused.
    using Apply = std::function<void()>;

    // summaryFields name the fields that tell one record from another to the clerk.
    Reconciliation(DataSet& data, Apply apply, QStringList summaryFields);

    // The refused changes of the log, each with its row read from the server now.
    QList<RefusedChange> read() const;

    // Settles a change as read() gave it, as the clerk chose. EditAgain
    // leaves the record in edit with the clerk's values over the stored row;
    // posting it is the clerk's.
    void choose(const RefusedChange& change, ReconcileChoice choice);

    DataSet& data() const { return data_; }

private:
    QList<FieldComparison> compare(const PendingChange& change, const std::optional<QVariantList>& stored) const;
    QString summaryOf(const QVariantList& values) const;

    DataSet& data_;
    Apply apply_;
    QStringList summaryFields_;
};

} // namespace dataset
