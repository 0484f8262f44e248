// The picker button takes the connection of the form it sits on before its
// click handler runs, and keeps one it was given.

#include "framework/kit/SDCOMConnection.h"
#include "framework/kit/TZPField.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct Form {
    Form()
    {
        connection->setObjectName(QStringLiteral("DCOMCnction"));
    }
    QWidget form;
    SDCOMConnection* connection = new SDCOMConnection(&form);
    QWidget* scrollBox = new QWidget(&form);
    QWidget* area = new QWidget(scrollBox);
};

TEST(TZPField, TakesTheConnectionOfItsFormBeforeTheClickHandlerRuns)
{
    Form form;
    TZPField picker(form.area);
    EXPECT_EQ(picker.RemoteServer, nullptr);
    SDCOMConnection* seenByHandler = nullptr;
    QObject::connect(&picker, &QAbstractButton::clicked, [&] { seenByHandler = picker.RemoteServer; });
    picker.click();
    EXPECT_EQ(seenByHandler, form.connection);
}

TEST(TZPField, KeepsAConnectionItWasGivenAndStaysEmptyOutsideAForm)
{
    Form form;
    TZPField given(form.area);
    SDCOMConnection other;
    given.RemoteServer = &other;
    given.click();
    EXPECT_EQ(given.RemoteServer, &other);

    QWidget loose;
    TZPField alone(&loose);
    alone.click();
    EXPECT_EQ(alone.RemoteServer, nullptr);
}

} // namespace
