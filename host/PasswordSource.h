#pragma once
// The password of the start arguments: from ZELVAR_PASSWORD, otherwise asked
// for in a login dialog, or at the terminal without echo in headless modes.
// It is never taken from the command line, printed or logged.

#include <QString>
#include <optional>

struct GivenPassword {
    QString text;
    bool fromEnvironment = false;   // then it cannot be asked for again
};

// Empty optional when the user cancels the login. refusal, when not empty, is
// why the previous password was not taken; the prompt shows it.
// ZELVAR_PASSWORD is taken out of the environment and its text overwritten.
std::optional<GivenPassword> obtainPassword(const QString& user, bool headless, const QString& refusal = {});

// Overwrites the text of a password no longer needed, then empties it.
void wipePassword(QString& password);
