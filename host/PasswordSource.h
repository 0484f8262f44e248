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

// What the login asks with: the user, how to sign in when the host knows it
// (hint, on its own demo database) and why the previous password was not
// taken (refusal); the empty ones are not shown.
struct LoginPrompt {
    QString user;
    QString hint;
    QString refusal;
};

// Empty optional when the user cancels the login.
// ZELVAR_PASSWORD is taken out of the environment and its text overwritten.
std::optional<GivenPassword> obtainPassword(const LoginPrompt& prompt, bool headless);

// Overwrites the text of a password no longer needed, then empties it.
void wipePassword(QString& password);
