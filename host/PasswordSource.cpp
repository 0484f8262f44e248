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

std::optional<QString> askAtTerminal(const QString& refusal)
{
    if (!refusal.isEmpty())
        std::fprintf(stderr, "%s\n", refusal.toLocal8Bit().constData());
    return appserver::readSecretLine("Contraseña: ");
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
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return password->text();
}

} // namespace

std::optional<GivenPassword> obtainPassword(const QString& user, bool headless, const QString& refusal)
{
    if (std::optional<QString> given = appserver::takeSecretFromEnvironment("ZELVAR_PASSWORD"))
        return GivenPassword{*given, true};
    const std::optional<QString> typed = headless ? askAtTerminal(refusal) : askInDialog(user, refusal);
    if (!typed)
        return std::nullopt;
    return GivenPassword{*typed, false};
}

void wipePassword(QString& password)
{
    appserver::wipeSecret(password);
}
