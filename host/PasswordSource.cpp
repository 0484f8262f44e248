/*
 * Obtains the start password from one of three sources and overwrites it once it is no longer
 * needed. The environment is tried first and gives its value only once, because reading removes
 * it; a later call therefore goes on to the terminal or the dialog. An empty optional means that
 * nobody answered, which differs from an empty password.
 */
#include "host/PasswordSource.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <sodium.h>
#include <termios.h>
#include <unistd.h>

namespace {

std::optional<QString> askAtTerminal(const QString& refusal)
{
    if (!refusal.isEmpty())
        std::fprintf(stderr, "%s\n", refusal.toLocal8Bit().constData());
    std::fputs("Contraseña: ", stderr);
    std::fflush(stderr);
    termios saved{};
    // With input from a pipe or a file there is no echo to switch off, and the line is simply
    // read.
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios silent = saved;
        silent.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    }
    // One line only: a later try reads the next one.
    std::string line;
    const bool read = bool(std::getline(std::cin, line));
    if (terminal) {
        // Restored before the result is examined, so the end of input does not leave the terminal
        // silent. The Enter key was not echoed either, hence the line break written by hand.
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fputs("\n", stderr);
    }
    // End of input counts as cancelling; an empty line is still an answer.
    if (!read)
        return std::nullopt;
    return QString::fromLocal8Bit(line);
}

std::optional<QString> askInDialog(const QString& user, const QString& refusal)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Ingreso a Zelvar"));
    auto* form = new QFormLayout(&dialog);
    if (!refusal.isEmpty()) {
        auto* why = new QLabel(refusal, &dialog);
        why->setObjectName(QStringLiteral("refusal"));
        form->addRow(why);
    }
    form->addRow(QStringLiteral("Usuario:"), new QLabel(user, &dialog));
    auto* password = new QLineEdit(&dialog);
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Contraseña:"), password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    // Closing the dialog or pressing Escape counts as Cancel. The widgets are children of the
    // local dialog and go with it.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return password->text();
}

// The variable's value, then the variable gone from the environment and its
// text overwritten where the process keeps it: child processes, /proc and a
// memory dump no longer show it.
std::optional<QString> takeFromEnvironment(const char* name)
{
    const size_t length = std::strlen(name);
    for (char** entry = environ; entry && *entry; ++entry) {
        // The '=' must follow the name directly: ZELVAR_PASSWORD has 15 characters, so the sign is
        // at index 15 and the value starts at 16. An entry such as ZELVAR_PASSWORD2=x is passed
        // over.
        if (std::strncmp(*entry, name, length) != 0 || (*entry)[length] != '=')
            continue;
        char* value = *entry + length + 1;
        const QString text = QString::fromLocal8Bit(value);
        // The text has already been copied into the QString. Only the value is overwritten, so
        // unsetenv still finds the entry by its name.
        sodium_memzero(value, std::strlen(value));
        ::unsetenv(name);
        return text;
    }
    return std::nullopt;
}

} // namespace

std::optional<GivenPassword> obtainPassword(const QString& user, bool headless, const QString& refusal)
{
    if (std::optional<QString> given = takeFromEnvironment("ZELVAR_PASSWORD"))
        return GivenPassword{*given, true};
    const std::optional<QString> typed = headless ? askAtTerminal(refusal) : askInDialog(user, refusal);
    if (!typed)
        return std::nullopt;
    return GivenPassword{*typed, false};
}

void wipePassword(QString& password)
{
    // clear() alone would release the memory with the text still in it. The size is in UTF-16
    // units of two bytes, so 8 characters overwrite 16 bytes. No other QString should share the
    // text at this point, because data() would then detach and the zeros would go to the new copy.
    if (!password.isEmpty())
        sodium_memzero(password.data(), size_t(password.size()) * sizeof(QChar));
    password.clear();
}
