#pragma once
// The host's main window: a task area in which the module's screen is
// embedded; every resize of the task area goes to the module, and closing
// waits for the clerk's answer about the module's pending work.

#include <QMainWindow>
#include <functional>

class HostWindow : public QMainWindow {
    Q_OBJECT

public:
    using ResizeHandler = std::function<void(int width, int height)>;

    HostWindow();

    QWidget* taskArea() const { return taskArea_; }

    // Embeds the module's screen, found by its window handle, in the task
    // area; the window takes the screen's title and icon.
    void embed(QWidget* screen, ResizeHandler onResize);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The started module's session is asked before anything closes: its
    // pending work is applied, discarded, or kept with the window open.
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* taskArea_;
    ResizeHandler onResize_;
};
