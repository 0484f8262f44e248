#include "tests/support/HostDriver.h"

#include "framework/norma/ExceptionDisplay.h"
#include "host/HostOptions.h"
#include "host/HostStart.h"
#include "tests/support/DemoDatabase.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace testing_support {

namespace {
constexpr int kDialogPollMs = 20;
}

HostDriver::HostDriver(const DemoDatabase& database) : HostDriver(database, Start{}) {}

HostDriver::HostDriver(const DemoDatabase& database, const Start& start)
    : database_(database), start_(start), window_(std::make_unique<HostWindow>())
{
    setExceptionDisplayHeadless(false);
    window_->show();
    watchDialogs();
}

HostDriver::~HostDriver()
{
    module_.reset();   // stops the module before the window goes; its questions are still answered
    *alive_ = false;
    window_.reset();
    qunsetenv("ZELVAR_PASSWORD");
}

bool HostDriver::start()
{
    if (start_.passwordInEnvironment)
        qputenv("ZELVAR_PASSWORD", DemoDatabase::password().toUtf8());
    else
        qunsetenv("ZELVAR_PASSWORD");
    QStringList arguments = {QStringLiteral("zelvar-host"), QStringLiteral("--module"), QStringLiteral(ZELVAR_MODULE_PATH),
                             QStringLiteral("--server"), database_.path(), QStringLiteral("--user"), DemoDatabase::user(),
                             QStringLiteral("--company"), start_.company};
    if (!start_.parameters.isEmpty())
        arguments << QStringLiteral("--params") << start_.parameters;
    const HostOptions options = parseHostOptions(arguments);
    module_ = std::make_unique<ModuleLoader>(options.modulePath);
    screen_ = startInWindow(*window_, *module_, options);
    settle();
    return screen_;
}

QWidget* HostDriver::findWidget(const QString& name) const
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (top->objectName() == name)
            return top;
        if (QWidget* found = top->findChild<QWidget*>(name))
            return found;
    }
    ADD_FAILURE() << "no widget named " << name.toStdString();
    return nullptr;
}

QWidget* HostDriver::focused() const
{
    // Keys go to the focus of the window on top: an open pop-up list, else
    // the open dialog, else the host's window, as a window manager makes the
    // top one active. The offscreen platform activates nothing by itself, so
    // the window's own focus child is asked, not the application's.
    QWidget* top = QApplication::activePopupWidget();
    if (!top)
        top = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : window_.get();
    if (QApplication::activeWindow() != top && !QApplication::activePopupWidget()) {
        top->activateWindow();
        // Shortcuts answer only in the active window.
        if (!QTest::qWaitForWindowActive(top, 1000))
            ADD_FAILURE() << "the window on top does not become active";
    }
    QWidget* widget = top->focusWidget() ? top->focusWidget() : top;
    if (!widget->isVisible())
        ADD_FAILURE() << "the focus is on a hidden widget";
    return widget;
}

void HostDriver::click(QWidget* widget)
{
    if (widget)
        click(widget, widget->rect().center());
}

void HostDriver::click(QWidget* widget, const QPoint& at)
{
    if (!widget)
        return;
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    settle();
}

void HostDriver::doubleClick(QWidget* widget, const QPoint& at)
{
    if (!widget)
        return;
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    settle();
}

// A letter beyond ASCII (ñ, á) comes as a keyboard with that key sends it:
// the key of its capital in Latin-1, the letter as the event's text.
void HostDriver::type(const QString& text)
{
    for (const QChar c : text) {
        QWidget* widget = focused();
        if (!widget)
            continue;
        if (c.unicode() < 128) {
            QTest::keyClicks(widget, QString(c));
        } else {
            const char16_t capital = c.toUpper().unicode();
            const Qt::Key key = capital < 256 ? Qt::Key(capital) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Press, widget, key, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, key, QString(c), Qt::NoModifier);
        }
    }
    settle();
}

void HostDriver::press(int key, Qt::KeyboardModifiers modifiers)
{
    if (QWidget* widget = focused())
        QTest::keyClick(widget, Qt::Key(key), modifiers);
    settle();
}

void HostDriver::whenDialog(std::function<void(QWidget& dialog)> step)
{
    steps_.push_back(std::move(step));
}

void HostDriver::settle() const
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

QString HostDriver::screenshot(const QString& name)
{
    const QString folder = qEnvironmentVariable("ZELVAR_SHOTS");
    if (folder.isEmpty())
        return {};
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    QWidget* shown = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : window_.get();
    shown->grab().save(path, "PNG");
    return path;
}

// Polls with a fresh single shot each time, so that the watch goes on inside
// the nested event loop of a dialog that a step itself opens.
void HostDriver::watchDialogs()
{
    QTimer::singleShot(kDialogPollMs, [this, alive = alive_] {
        if (!*alive)
            return;
        watchDialogs();
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog && dialog != answering_ && dialog->isVisible())
            answer(*dialog);
    });
}

void HostDriver::answer(QWidget& dialog)
{
    const QPointer<QWidget> previous = answering_;
    answering_ = &dialog;
    focused();   // the dialog active before anything is typed into it
    if (!steps_.empty()) {
        const auto step = std::move(steps_.front());
        steps_.pop_front();
        step(dialog);
    } else if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
        messages_.append(box->text());
        QTest::keyClick(box, Qt::Key_Return);
    } else {
        unexpected_.append(dialog.windowTitle());
        dialog.close();
    }
    answering_ = previous;
}

} // namespace testing_support
