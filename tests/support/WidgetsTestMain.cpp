// The main of the test executables whose libraries work with views, windows, text measured in the
// toolkit's fonts or canvases: a widgets application object. `tolvane_tests(… WIDGETS_MAIN)` builds
// it into the executable in place of the plain main of TestSupport. The tests run on the offscreen
// platform (or the GL launcher's virtual X server); nothing is shown on a real screen.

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
