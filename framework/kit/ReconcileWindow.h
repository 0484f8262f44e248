#pragma once
// ReconcileWindow: the changes the server refused because another user
// changed or deleted the record first. The list on the left names each
// refused record; the table shows it field by field: the clerk's value, the
// value now in the database and the value the clerk started from, with the
// fields where the clerk's value and the database's differ marked. For each
// record the clerk keeps theirs, takes the database's, edits again over it
// or leaves it for later; nothing is applied without that choice.

#include "platform/dataset/Reconciliation.h"

#include <QDialog>
#include <QSet>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace kit {

class ReconcileWindow : public QDialog {
    Q_OBJECT

public:
    explicit ReconcileWindow(dataset::Reconciliation& reconciliation, QWidget* parent = nullptr);

    // Settles the selected record; the window closes when none is left to
    // settle, and after EditAgain, so that the clerk edits on the screen.
    void choose(dataset::ReconcileChoice choice);

    // The refused records the window still offers.
    const QList<dataset::RefusedChange>& offered() const { return offered_; }

    QListWidget* records() const { return records_; }
    QTableWidget* fields() const { return fields_; }
    QPushButton* button(dataset::ReconcileChoice choice) const;

private:
    void reload();
    void showSelected();
    void addButton(dataset::ReconcileChoice choice, const QString& text, const QString& hint);

    dataset::Reconciliation& reconciliation_;
    QList<dataset::RefusedChange> offered_;
    QSet<int> leftForLater_;   // by record
    QListWidget* records_;
    QLabel* reason_;
    QTableWidget* fields_;
    QCheckBox* onlyDiffering_;
    QList<QPair<dataset::ReconcileChoice, QPushButton*>> buttons_;
};

} // namespace kit
