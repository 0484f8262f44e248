// The picker button takes the connection of the dataset it fills before its
// click handler runs, and keeps one it was given.

#include "framework/kit/SClientDataSet.h"
#include "framework/kit/SDCOMConnection.h"
#include "framework/kit/TZPField.h"

#include <gtest/gtest.h>

namespace {

TEST(TZPField, TakesTheConnectionOfItsDataSetBeforeTheClickHandlerRuns)
{
    SDCOMConnection connection;
    SClientDataSet movements;
    movements.RemoteServer = &connection;
    TZPField picker;
    picker.DataSet = &movements;
    EXPECT_EQ(picker.RemoteServer, nullptr);
    SDCOMConnection* seenByHandler = nullptr;
    QObject::connect(&picker, &QAbstractButton::clicked, [&] { seenByHandler = picker.RemoteServer; });
    picker.click();
    EXPECT_EQ(seenByHandler, &connection);
}

TEST(TZPField, KeepsAConnectionItWasGivenAndStaysEmptyWithoutADataSet)
{
    SDCOMConnection connection;
    SClientDataSet movements;
    movements.RemoteServer = &connection;
    TZPField given;
    given.DataSet = &movements;
    SDCOMConnection other;
    given.RemoteServer = &other;
    given.click();
    EXPECT_EQ(given.RemoteServer, &other);

    TZPField alone;
    alone.click();
    EXPECT_EQ(alone.RemoteServer, nullptr);
}

} // namespace
