#include "RunLoop.h"
#include "Timer.h"

#include <gtest/gtest.h>

TEST(TimerFireTest, FiresNowAndEndsAOneShotTimer)
{
    int once = 0;
    Ref<Timer> oneShot = Timer::create(100, false, [&](Timer&) { ++once; });
    oneShot->fire();
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(oneShot->isValid());
    oneShot->fire();
    EXPECT_EQ(once, 1);

    int repeated = 0;
    Ref<Timer> repeating = Timer::create(100, true, [&](Timer&) { ++repeated; });
    RunLoop::current().addTimer(repeating, RunLoopMode::Default);
    const Timer::Clock::time_point due = repeating->fireDate();
    repeating->fire();
    repeating->fire();
    EXPECT_EQ(repeated, 2);
    EXPECT_TRUE(repeating->isValid());
    EXPECT_EQ(repeating->fireDate(), due);
    repeating->invalidate();
}

TEST(TimerFireTest, ACallbackMayInvalidateItsTimer)
{
    int calls = 0;
    Ref<Timer> timer = Timer::create(100, true, [&](Timer& self) {
        ++calls;
        self.invalidate();
    });
    timer->fire();
    timer->fire();
    EXPECT_EQ(calls, 1);
}
