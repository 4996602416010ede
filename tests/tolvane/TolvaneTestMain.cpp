// The main of the program's helper tests: a widgets application object, because the placeholder
// pictures and PDF contexts draw for canvases, which are views.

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
