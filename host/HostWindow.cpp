#include "host/HostWindow.h"

#include "framework/kit/ErrorDisplay.h"

#include <QEvent>
#include <QResizeEvent>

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
    screen->setParent(taskArea_, Qt::Widget);
    screen->move(0, 0);
    screen->show();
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
