// Test main for non-widget units: one QCoreApplication per binary.
#include "platform/rtl/FormatSettings.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    rtl::useSpanishFormatsByDefault();   // the locale the host runs with
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
