// The main of every test executable: a Qt application object first, because the run loop, timers
// and thread hand-offs of the platform layer ride on Qt's event loop. The process announces itself
// as a unit-test harness, so failed expectations raise where tests can see them.

#include "TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    testsupport::setTestHarnessPresent(true);
    return RUN_ALL_TESTS();
}
