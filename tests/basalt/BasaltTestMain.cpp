// The main of the foundation library's tests: a widgets application object, because the
// interface helpers (alerts, window effects, borderless windows) work with views and windows.
// The tests run on the offscreen platform; nothing is shown on a real screen.

#include "TestSupport.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    testsupport::setTestHarnessPresent(true);
    return RUN_ALL_TESTS();
}
