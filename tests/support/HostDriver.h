#pragma once
// The host's window with the real module started in it, as zelvar-host starts
// it (options parsed from a command line, the module file loaded by name, the
// login asked for when no password is in the environment), driven as a clerk
// drives it: key clicks on the widget that has focus, Tab to move on, mouse
// clicks on what is seen. Modal dialogs are answered by steps queued before
// the action that opens them; a message box nobody waits for is read, kept
// and closed with Enter, so that a test can tell which errors a clerk saw.

#include "host/HostWindow.h"
#include "host/ModuleLoader.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>

namespace testing_support {

class DemoDatabase;

class HostDriver {
public:
    struct Start {
        QString company = QStringLiteral("3");
        QString parameters;
        bool passwordInEnvironment = true;   // false: the login dialog asks for it
    };

    explicit HostDriver(const DemoDatabase& database);
    HostDriver(const DemoDatabase& database, const Start& start);
    ~HostDriver();
    HostDriver(const HostDriver&) = delete;
    HostDriver& operator=(const HostDriver&) = delete;

    // Signs in and embeds the screen; false when the login was cancelled.
    // Raises what the host would show when the start fails.
    bool start();

    HostWindow& window() { return *window_; }
    QWidget* screen() const { return screen_; }

    // A widget of the window or of an open dialog by its object name; fails the test when missing.
    template <class Widget = QWidget>
    Widget* find(const QString& name) const { return qobject_cast<Widget*>(findWidget(name)); }

    QWidget* focused() const;
    void click(QWidget* widget);                       // left button at the widget's centre
    void click(QWidget* widget, const QPoint& at);
    void doubleClick(QWidget* widget, const QPoint& at);
    void type(const QString& text);                    // key clicks on the focused widget
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);   // on the focused widget
    void tab(int times = 1) { for (int i = 0; i < times; ++i) press(Qt::Key_Tab); }

    // Runs step on the next modal dialog that opens; steps run in the order queued.
    void whenDialog(std::function<void(QWidget& dialog)> step);
    // The texts of the message boxes no step was waiting for, in order.
    const QStringList& messages() const { return messages_; }
    // Dialogs that opened with no step for them and were not message boxes.
    const QStringList& unexpectedDialogs() const { return unexpected_; }

    void settle() const;                               // lets queued events run
    // Saves the window as FILE.png in ZELVAR_SHOTS (when set) and returns the path.
    QString screenshot(const QString& name);

private:
    QWidget* findWidget(const QString& name) const;
    void watchDialogs();
    void answer(QWidget& dialog);

    const DemoDatabase& database_;
    Start start_;
    std::unique_ptr<HostWindow> window_;
    std::unique_ptr<ModuleLoader> module_;
    QPointer<QWidget> screen_;
    std::deque<std::function<void(QWidget&)>> steps_;
    QPointer<QWidget> answering_;
    QStringList messages_;
    QStringList unexpected_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace testing_support
