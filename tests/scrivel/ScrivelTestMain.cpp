// The main of the text storage's tests: a GUI application object, because text is measured with
// the toolkit's fonts and text layout. The tests run on the offscreen platform.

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
