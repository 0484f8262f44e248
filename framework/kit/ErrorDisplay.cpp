// The kit's route to the exception display.

#include "framework/kit/ErrorDisplay.h"

#include "platform/rtl/Exception.h"

#include <QApplication>
#include <QMessageBox>

namespace kit {

namespace {

// Holds the process's error display in one function pointer and sends reported errors through it,
// starting with a critical message box.
void messageBox(const std::exception& error)
{
    const auto* own = dynamic_cast<const rtl::Exception*>(&error);
    const QString text = own ? own->message() : QString::fromLocal8Bit(error.what());
    QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Error"), text);
}

ErrorDisplay installed = &messageBox;

} // namespace

void setErrorDisplay(ErrorDisplay display)
{
    // Null restores the message box, so showError can call the pointer untested.
    installed = display ? display : &messageBox;
}

void showError(const std::exception& error)
{
    if (dynamic_cast<const rtl::EShownElsewhere*>(&error))
        return;
    installed(error);
}

} // namespace kit
