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

std::optional<QString> askAtTerminal(const LoginPrompt& prompt)
{
    for (const QString* line : {&prompt.hint, &prompt.refusal})
        if (!line->isEmpty())
            std::fprintf(stderr, "%s\n", line->toLocal8Bit().constData());
    std::fputs("Contraseña: ", stderr);
    std::fflush(stderr);
    termios saved{};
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
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fputs("\n", stderr);
    }
    if (!read)
        return std::nullopt;
    return QString::fromLocal8Bit(line);
}

// A line of text above the fields, found by its name.
void addNote(QFormLayout& form, const QString& text, const char* name)
{
    if (text.isEmpty())
        return;
    auto* note = new QLabel(text, form.parentWidget());
    note->setObjectName(QLatin1String(name));
    note->setWordWrap(true);
    form.addRow(note);
}

std::optional<QString> askInDialog(const LoginPrompt& prompt)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Ingreso a Zelvar"));
    auto* form = new QFormLayout(&dialog);
    addNote(*form, prompt.hint, "hint");
    addNote(*form, prompt.refusal, "refusal");
    form->addRow(QStringLiteral("Usuario:"), new QLabel(prompt.user, &dialog));
    auto* password = new QLineEdit(&dialog);
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Contraseña:"), password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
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
        if (std::strncmp(*entry, name, length) != 0 || (*entry)[length] != '=')
            continue;
        char* value = *entry + length + 1;
        const QString text = QString::fromLocal8Bit(value);
        sodium_memzero(value, std::strlen(value));
        ::unsetenv(name);
        return text;
    }
    return std::nullopt;
}

} // namespace

std::optional<GivenPassword> obtainPassword(const LoginPrompt& prompt, bool headless)
{
    if (std::optional<QString> given = takeFromEnvironment("ZELVAR_PASSWORD"))
        return GivenPassword{*given, true};
    const std::optional<QString> typed = headless ? askAtTerminal(prompt) : askInDialog(prompt);
    if (!typed)
        return std::nullopt;
    return GivenPassword{*typed, false};
}

void wipePassword(QString& password)
{
    if (!password.isEmpty())
        sodium_memzero(password.data(), size_t(password.size()) * sizeof(QChar));
    password.clear();
}
