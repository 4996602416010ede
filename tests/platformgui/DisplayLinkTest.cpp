#include "DisplayLink.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

TEST(DisplayLinkTest, CreationAndStartReportTheirErrors)
{
    int error = 1;
    EXPECT_FALSE(DisplayLink::createWithDisplay(0, &error));
    EXPECT_EQ(error, DisplayLink::NoSuchDisplay);
    EXPECT_FALSE(DisplayLink::createWithDisplay(int(QGuiApplication::screens().size()) + 1, &error));

    ASSERT_GT(DisplayLink::mainDisplayID(), 0) << "the test platform has a screen";
    Ref<DisplayLink> link = DisplayLink::createWithDisplay(DisplayLink::mainDisplayID(), &error);
    ASSERT_TRUE(link);
    EXPECT_EQ(error, DisplayLink::NoError);
    EXPECT_GT(link->refreshPeriod(), 0.0);
    EXPECT_EQ(link->start(), DisplayLink::NoCallback);
    EXPECT_FALSE(link->isRunning());
    EXPECT_EQ(link->setCurrentDisplay(0), DisplayLink::NoSuchDisplay);
    EXPECT_EQ(link->currentDisplay(), DisplayLink::mainDisplayID());
}

TEST(DisplayLinkTest, CallsBackOnItsOwnThreadWithTheNextRefreshUntilStopped)
{
    Ref<DisplayLink> link = DisplayLink::createWithDisplay(DisplayLink::mainDisplayID(), nullptr);
    ASSERT_TRUE(link);
    std::mutex mutex;
    std::condition_variable ticked;
    int ticks = 0;
    bool ahead = true;
    std::thread::id thread;
    link->setOutputCallback([&](const DisplayLinkTime& now, const DisplayLinkTime& output) {
        std::lock_guard lock(mutex);
        ++ticks;
        ahead = ahead && output.seconds > now.seconds && output.refreshPeriod > 0;
        thread = std::this_thread::get_id();
        ticked.notify_all();
        return 0;
    });
    ASSERT_EQ(link->start(), DisplayLink::NoError);
    EXPECT_EQ(link->start(), DisplayLink::AlreadyRunning);
    {
        std::unique_lock lock(mutex);
        ticked.wait(lock, [&] { return ticks >= 2; });
    }
    link->stop();
    EXPECT_FALSE(link->isRunning());
    std::lock_guard lock(mutex);
    EXPECT_TRUE(ahead) << "the output time is the refresh after now";
    EXPECT_NE(thread, std::this_thread::get_id());
}
