/*
 * Takes the password from the environment when it is there, otherwise asks the user: at the
 * terminal in headless runs, in a modal dialog in the others. Both prompts show the hint and the
 * last refusal, and an empty optional from either is passed on as a cancelled login.
 */
#include "host/PasswordSource.h"

#include "platform/appserver/SecretInput.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>

#include <cstdio>

namespace {

std::optional<QString> askAtTerminal(const LoginPrompt& prompt)
{
    // Standard error keeps these lines out of standard output, where the session's JSON is
    // printed.
    for (const QString* line : {&prompt.hint, &prompt.refusal})
        if (!line->isEmpty())
            std::fprintf(stderr, "%s\n", line->toLocal8Bit().constData());
    return appserver::readSecretLine("Contraseña: ");
}

// A line of text above the fields, found by its name.
void addNote(QFormLayout& form, const QString& text, const char* name)
{
    if (text.isEmpty())
        return;
    // The form's parent widget is the dialog it was built on, which deletes the label with itself.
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
    // Escape and closing the dialog count as a cancel too, while accepting a blank field returns
    // an empty text.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return password->text();
}

} // namespace

std::optional<GivenPassword> obtainPassword(const LoginPrompt& prompt, bool headless)
{
    if (std::optional<QString> given = appserver::takeSecretFromEnvironment("ZELVAR_PASSWORD"))
        return GivenPassword{*given, true};
    const std::optional<QString> typed = headless ? askAtTerminal(prompt) : askInDialog(prompt);
    if (!typed)
        return std::nullopt;
    // The false mark lets signIn ask again after a refusal.
    return GivenPassword{*typed, false};
}

void wipePassword(QString& password)
{
    appserver::wipeSecret(password);
}
