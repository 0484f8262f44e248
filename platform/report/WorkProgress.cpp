/*
 * Wraps a modal progress dialog whose step() both shows the progress and lets the user's cancel
 * come in, so long work has to call it regularly and stop when it returns false.
 */
#include "platform/report/WorkProgress.h"

#include <QApplication>
#include <QProgressDialog>

namespace report {

WorkProgress::WorkProgress(const QString& label, QWidget* parent)
    : dialog_(std::make_unique<QProgressDialog>(label, QStringLiteral("Cancelar"), 0, 0, parent))
{
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(400);
    // With automatic reset, reaching the maximum would reset the dialog and lose a cancel already
    // made.
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WorkProgress::~WorkProgress()
{
    QApplication::restoreOverrideCursor();
}

bool WorkProgress::step(int done, int total, const QString& label)
{
    if (!label.isEmpty())
        dialog_->setLabelText(label);
    if (total > 0 && dialog_->maximum() != total)
        dialog_->setMaximum(total);
    // A range of 0 to 0 shows a busy bar while the total is unknown.
    dialog_->setValue(total > 0 ? std::min(done, total) : 0);   // a modal dialog takes its events here
    return !dialog_->wasCanceled();
}

bool WorkProgress::cancelled() const
{
    return dialog_->wasCanceled();
}

} // namespace report
