/*
 * Turns an exception into text and shows it in a message box or on standard error. The initialiser
 * of kitErrorsRouted registers showException with the kit while the program loads, so no start-up
 * call is needed. The display begins in message box mode, so a headless host has to switch it
 * before the first error.
 */
#include "framework/norma/ExceptionDisplay.h"

#include "framework/kit/ErrorDisplay.h"
#include "framework/norma/Application.h"
#include "platform/rtl/Exception.h"

#include <QMessageBox>
#include <cstdio>

namespace {
bool headlessDisplay = false;
// Every event boundary of the process (kit::guarded) reports here, from the
// moment the framework is loaded.
const bool kitErrorsRouted = (kit::setErrorDisplay(&showException), true);
}

QString exceptionText(const std::exception& error)
{
    // The framework's exceptions carry their message as a QString; others offer only what(), read
    // here in the local 8-bit encoding.
    if (const auto* own = dynamic_cast<const rtl::Exception*>(&error))
        return own->message();
    return QString::fromLocal8Bit(error.what());
}

void setExceptionDisplayHeadless(bool headless)
{
    headlessDisplay = headless;
}

void showException(const std::exception& error)
{
    const QString text = exceptionText(error);
    if (headlessDisplay) {
        std::fprintf(stderr, "Error: %s\n", text.toLocal8Bit().constData());
        return;
    }
    QMessageBox::critical(Application->ownerWindow(), QStringLiteral("Error"), text);
}
