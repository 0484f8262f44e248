#pragma once
// Progress of long work in a window: a modal progress dialog with
// "Cancelar", shown once the work has taken a moment, and the wait cursor
// for as long as the work lasts.

#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

namespace report {

class WorkProgress {
public:
    WorkProgress(const QString& label, QWidget* parent);
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    // done of total (unknown when below 1); an empty label keeps the one
    // shown. False once the clerk has cancelled.
    bool step(int done, int total, const QString& label = {});
    bool cancelled() const;

private:
    std::unique_ptr<QProgressDialog> dialog_;
};

} // namespace report
