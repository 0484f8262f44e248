#pragma once
// Where a password comes from when it is never an option: an environment
// variable, taken out of the environment at once, or one line typed at the
// terminal without echo; and its text overwritten once it is no longer needed.

#include <QString>
#include <optional>

namespace appserver {

// The variable's value, then the variable gone from the environment and its
// text overwritten where the process keeps it: child processes, /proc and a
// memory dump no longer show it. Empty optional when it is not set.
std::optional<QString> takeSecretFromEnvironment(const char* name);

// Writes the prompt to standard error and reads one line from standard
// input, without echo when that is a terminal. Empty optional at the end of
// the input.
std::optional<QString> readSecretLine(const char* prompt);

// Overwrites the text of a password no longer needed, then empties it.
void wipeSecret(QString& secret);

} // namespace appserver
