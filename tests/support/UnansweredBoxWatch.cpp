/*
 * An application-wide event filter numbers each showing of a modal message box and starts a timer
 * that carries the number. The timer acts only if the box is still visible under that same number.
 * A file-level pointer lets tests reach the installed watch.
 */
#include "tests/support/UnansweredBoxWatch.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

namespace testing_support {

namespace {
UnansweredBoxWatch* installedWatch = nullptr;
const char kShownProperty[] = "unansweredBoxWatchShown";
}

UnansweredBoxWatch::UnansweredBoxWatch(int graceMs) : graceMs_(graceMs)
{
    // qApp must already exist here.
    qApp->installEventFilter(this);
    installedWatch = this;
}

UnansweredBoxWatch::~UnansweredBoxWatch()
{
    installedWatch = nullptr;
}

bool UnansweredBoxWatch::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = event->type() == QEvent::Show ? qobject_cast<QMessageBox*>(watched) : nullptr;
    if (!box || box->windowModality() == Qt::NonModal)
        return false;
    // Each showing counts on its own: a box answered and shown again later
    // gets a whole grace again.
    const int shown = box->property(kShownProperty).toInt() + 1;
    box->setProperty(kShownProperty, shown);
    // The grace is read at showing time, so a later setGrace leaves running timers alone.
    QTimer::singleShot(graceMs_, box, [box = QPointer<QMessageBox>(box), shown] {
        // Shown at 0 ms and again at 3000, a box holds 2 when the first timer, carrying 1, fires
        // at 5000.
        if (!box || !box->isVisible() || box->property(kShownProperty).toInt() != shown)
            return;
        ADD_FAILURE() << "Un cuadro esperaba un clic que nadie dio: \"" << box->windowTitle().toStdString()
                      << "\": " << box->text().toStdString();
        box->reject();
    });
    return false;
}

UnansweredBoxWatch* unansweredBoxWatch()
{
    return installedWatch;
}

} // namespace testing_support
