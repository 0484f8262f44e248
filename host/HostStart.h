#pragma once
// Signing in and starting the module in the host's window. The server checks
// the password when the module starts: a refused one is asked for again, up to
// three tries in all, and the third refusal ends the start with the server's
// message. A password from the environment is tried once.

#include <QWidget>

struct HostOptions;
class HostWindow;
class ModuleLoader;

inline constexpr int kLoginTries = 3;

// The module's screen, embedded in the window; null when the clerk cancels
// the login. Raises the start's error otherwise.
QWidget* startInWindow(HostWindow& window, ModuleLoader& module, const HostOptions& options);
