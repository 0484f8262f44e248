#include "host/HostWindow.h"

#include "framework/kit/ErrorDisplay.h"
#include "framework/norma/Application.h"
#include "framework/session/ClerkSession.h"

#include <QCloseEvent>
#include <QEvent>
#include <QResizeEvent>
#include <QWindow>

HostWindow::HostWindow() : taskArea_(new QWidget(this))
{
    setWindowTitle(QStringLiteral("Zelvar - Lanzador de tareas"));
    taskArea_->setObjectName(QStringLiteral("taskArea"));
    setCentralWidget(taskArea_);
    taskArea_->installEventFilter(this);
    resize(1024, 720);
}

void HostWindow::embed(QWidget* screen, ResizeHandler onResize)
{
    onResize_ = std::move(onResize);
    setWindowTitle(QStringLiteral("Zelvar - %1").arg(screen->windowTitle()));
    setWindowIcon(screen->windowIcon());
    // Start made the screen a native window to return its handle. Inside the
    // task area it becomes an ordinary child: its own window is let go first,
    // since not every platform can reparent a native window (the offscreen
    // one, of the headless runs, cannot).
    screen->setAttribute(Qt::WA_NativeWindow, false);
    if (QWindow* native = screen->windowHandle())
        native->destroy();
    screen->setParent(taskArea_, Qt::Widget);
    screen->move(0, 0);
    screen->show();
    // The clerk starts in the screen (its focus proxy says where), not on
    // the first control of the window's Tab chain.
    screen->setFocus(Qt::OtherFocusReason);
    if (onResize_)
        onResize_(taskArea_->width(), taskArea_->height());
}

bool HostWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == taskArea_ && event->type() == QEvent::Resize && onResize_) {
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        kit::guarded([&] { onResize_(size.width(), size.height()); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void HostWindow::closeEvent(QCloseEvent* event)
{
    session::ClerkSession* session = Application->Session();
    bool settled = !session;
    if (session)
        kit::guarded([&] { settled = session->settlePendingChanges(session::PendingOccasion::Closing); });
    event->setAccepted(settled);
}
