/*
 * Asks for a password, starts the module with it and repeats this after a refused login, up to the
 * limit. The window handle from the successful start is then looked up as a widget and embedded in
 * the host's window. Cancelling gives null instead of an exception.
 */
#include "host/HostStart.h"

#include "host/HostOptions.h"
#include "host/HostWindow.h"
#include "host/ModuleLoader.h"
#include "host/PasswordSource.h"
#include "platform/appserver/BackendErrors.h"
#include "platform/rtl/Exception.h"

#include <optional>

namespace {

// The screen's window handle, or none when the login was cancelled.
std::optional<HWND> signIn(ModuleLoader& module, HWND taskWindow, const HostOptions& options)
{
    QString refusal;
    for (int attempt = 1;; ++attempt) {
        std::optional<GivenPassword> password = obtainPassword({options.user, options.loginHint, refusal}, options.headless());
        if (!password)
            return std::nullopt;
        try {
            const HWND handle = module.start(taskWindow, options, password->text);
            wipePassword(password->text);
            return handle;
        } catch (const appserver::ELoginRefused& error) {
            wipePassword(password->text);
            module.stop();   // frees what the refused start made
            // With kLoginTries at 3, refusals 1 and 2 go round again and the third is rethrown.
            if (attempt == kLoginTries || password->fromEnvironment)
                throw;
            // After the first refusal attempt is still 1, so the next prompt ends in "Intento 2 de
            // 3."
            refusal = QStringLiteral("%1. Intento %2 de %3.").arg(error.message()).arg(attempt + 1).arg(kLoginTries);
        }
    }
}

} // namespace

QWidget* startInWindow(HostWindow& window, ModuleLoader& module, const HostOptions& options)
{
    const std::optional<HWND> handle = signIn(module, HWND(window.taskArea()->winId()), options);
    if (!handle)
        return nullptr;
    QWidget* screen = QWidget::find(WId(*handle));
    if (!screen)
        throw rtl::Exception(QStringLiteral("El módulo no devolvió una ventana válida"));
    window.embed(screen, [&module](int width, int height) { module.resize(width, height); });
    return screen;
}
