// Test main for widget units: one QApplication per binary, offscreen, and a
// message box nobody answers fails the test instead of hanging it.
#include "platform/rtl/FormatSettings.h"
#include "tests/support/UnansweredBoxWatch.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rtl::useSpanishFormatsByDefault();   // the locale the host runs with
    testing_support::UnansweredBoxWatch boxWatch;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
