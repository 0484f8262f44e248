#pragma once
// The password of the start arguments: from ZELVAR_PASSWORD, otherwise asked
// for in a login dialog, or at the terminal without echo in headless modes.
// It is never taken from the command line, printed or logged.

#include <QString>
#include <optional>

// Empty optional when the user cancels the login.
std::optional<QString> obtainPassword(const QString& user, bool headless);
