// The main of the GL tests: a GUI application object, because GL contexts need the window
// system. The tests run on the xcb platform of a virtual X server (see run-under-xvfb.sh); on a
// platform without GL every test that needs a context fails.

#include "TestSupport.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    testsupport::setTestHarnessPresent(true);
    const int result = RUN_ALL_TESTS();
#if defined(__SANITIZE_ADDRESS__)
    // Leaks are looked for while the X display is still open. Closing it, when the application
    // goes, makes Mesa unload its GL driver, and the driver's process-long state (two list nodes
    // whose head lies in the driver's own data) is then pointed at by nothing and made by code of
    // no loaded library, which no suppression can name. This check ends the process when the
    // tests leaked, and stands in for the one at exit.
    __lsan_do_leak_check();
#endif
    return result;
}
