// The main of the rendering library's tests: a widgets application object, because labels measure
// text with the default font and canvases are views.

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
