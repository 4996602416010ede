// The main of the GL tests: a GUI application object, because GL contexts need the window
// system. The tests run on the xcb platform of a virtual X server (see run-under-xvfb.sh); on a
// platform without GL every test that needs a context fails.

#include "TestSupport.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    testsupport::setTestHarnessPresent(true);
    return RUN_ALL_TESTS();
}
