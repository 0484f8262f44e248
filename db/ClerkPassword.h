#pragma once
// The password of a clerk the administrator adds: ZELVAR_PASSWORD, taken out
// of the environment, or typed twice at the terminal without echo. Never an
// option, never empty, never the demo default.

#include <QString>

namespace db {

// Refuses, with the reason, when there is neither the variable nor a
// terminal, when the password is empty or the two typed differ.
QString clerkPassword(const QString& user);

// A password held only for a scope, wiped on every way out of it.
struct HeldSecret {
    HeldSecret() = default;
    HeldSecret(const HeldSecret&) = delete;
    HeldSecret& operator=(const HeldSecret&) = delete;
    ~HeldSecret();
    QString text;
};

} // namespace db
