// The main of every test executable: a Qt application object first, because the run loop, timers
// and thread hand-offs of the platform layer ride on Qt's event loop.

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
