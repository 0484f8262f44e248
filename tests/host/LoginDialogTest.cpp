// The login dialog: the user, the hint on how to sign in when there is one,
// the reason the previous password was refused, and the password typed.
#include "host/PasswordSource.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Checks the login dialog through obtainPassword, which returns only once the dialog has been
// closed. For that reason answer queues its work beforehand: a timer fires inside the dialog's own
// event loop, copies the lines shown into a Seen, types the password and accepts. The test then
// compares the Seen with the prompt and the returned password with the one typed.
struct Seen {
    QString hint, refusal;
    bool hasHint = false, hasRefusal = false;
};

// Opens the dialog for prompt, notes its lines, types password and accepts.
std::optional<GivenPassword> answer(const LoginPrompt& prompt, const QString& password, Seen& seen)
{
    // A password left in the environment could be taken in place of the typed one.
    qunsetenv("ZELVAR_PASSWORD");
    // Capturing by reference is sound because the locals are still alive while obtainPassword runs
    // the dialog.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The labels are found by object name, so renaming them in the dialog breaks this lookup.
        for (auto [name, text, has] : {std::tuple{"hint", &seen.hint, &seen.hasHint},
                                       std::tuple{"refusal", &seen.refusal, &seen.hasRefusal}}) {
            const auto* label = dialog->findChild<QLabel*>(QLatin1String(name));
            *has = label != nullptr;
            *text = label ? label->text() : QString();
        }
        dialog->findChild<QLineEdit*>()->setText(password);
        dialog->accept();
    });
    return obtainPassword(prompt, false);
}

TEST(LoginDialog, ShowsTheHintAndTheRefusalOnlyWhenThereAreAndReturnsThePassword)
{
    const struct {
        LoginPrompt prompt;
    } cases[] = {
        {{QStringLiteral("demo"), QStringLiteral("Base de datos de demostración: usuario demo, contraseña zelvar-demo."), {}}},
        {{QStringLiteral("demo"), QStringLiteral("Base de datos de demostración"), QStringLiteral("Usuario o contraseña incorrectos")}},
        {{QStringLiteral("ADMIN"), {}, {}}},
    };
    for (const auto& c : cases) {
        Seen seen;
        const std::optional<GivenPassword> given = answer(c.prompt, QStringLiteral("tecleada"), seen);
        ASSERT_TRUE(given.has_value());
        EXPECT_EQ(given->text, QStringLiteral("tecleada"));
        EXPECT_FALSE(given->fromEnvironment);
        // An empty text must leave its label out altogether; a label with nothing in it would fail
        // here.
        EXPECT_EQ(seen.hasHint, !c.prompt.hint.isEmpty()) << c.prompt.hint.toStdString();
        EXPECT_EQ(seen.hint, c.prompt.hint);
        EXPECT_EQ(seen.hasRefusal, !c.prompt.refusal.isEmpty());
        EXPECT_EQ(seen.refusal, c.prompt.refusal);
    }
}

} // namespace
