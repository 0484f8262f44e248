// Asking for a clerk's password.
#include "db/ClerkPassword.h"

#include "platform/appserver/SecretInput.h"
#include "platform/rtl/Exception.h"

#include <cstdio>
#include <optional>
#include <unistd.h>

namespace db {

// The environment variable wins over the terminal, so a script is never stopped by a prompt.
QString clerkPassword(const QString& user)
{
    if (std::optional<QString> given = appserver::takeSecretFromEnvironment("ZELVAR_PASSWORD")) {
        // A variable that is set but empty is an error; it does not fall through to the prompt.
        if (given->isEmpty())
            throw rtl::Exception(QStringLiteral("ZELVAR_PASSWORD está vacía: la contraseña de %1 no puede estarlo").arg(user));
        return *given;
    }
    // Without a terminal nobody can answer, so this stops here and does not read a password from a
    // pipe.
    if (!isatty(STDIN_FILENO))
        throw rtl::Exception(QStringLiteral("Falta la contraseña de %1: póngala en ZELVAR_PASSWORD o ejecute "
                                            "zelvar-db en una terminal, que la pide sin mostrarla").arg(user));
    std::fprintf(stderr, "Contraseña para %s\n", qPrintable(user));
    HeldSecret first, again;
    // Input that ends without a line counts as empty and is refused below.
    const std::optional<QString> typed = appserver::readSecretLine("Contraseña: ");
    first.text = typed.value_or(QString());
    if (first.text.isEmpty())
        throw rtl::Exception(QStringLiteral("La contraseña no puede estar vacía; no se cambió nada"));
    // A failed second reading becomes empty and cannot match, since the first is not empty.
    again.text = appserver::readSecretLine("Repítala: ").value_or(QString());
    if (first.text != again.text)
        throw rtl::Exception(QStringLiteral("Las dos contraseñas no coinciden; no se cambió nada"));
    return first.text;
}

HeldSecret::~HeldSecret()
{
    appserver::wipeSecret(text);
}

} // namespace db
