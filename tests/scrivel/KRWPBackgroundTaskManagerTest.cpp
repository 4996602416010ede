#include "KRWPBackgroundTaskManager.h"

#include "KRWPBackgroundTask.h"

#include "RunLoop.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>

namespace {

/// Wants the given number of steps, or none once terminated.
class CountedTask : public KRWPBackgroundTask {
public:
    static Ref<CountedTask> make(int steps)
    {
        Ref<CountedTask> task = Ref<CountedTask>::adopt(new CountedTask);
        task->left = steps;
        return task;
    }
    bool performStep() override
    {
        ++steps;
        return !terminated && --left > 0;
    }
    void terminateTask() override { terminated = true; }

    int left = 0;
    int steps = 0;
    bool terminated = false;

protected:
    ~CountedTask() override = default;
};

TEST(KRWPBackgroundTaskManagerTest, EveryTaskGetsAStepInTurnUntilItWantsNoMore)
{
    KRWPBackgroundTaskManager* manager = KRWPBackgroundTaskManager::sharedInstance();
    ASSERT_EQ(manager->taskCount(), 0u);
    Ref<CountedTask> two = CountedTask::make(2);
    Ref<CountedTask> three = CountedTask::make(3);
    Ref<CountedTask> stopped = CountedTask::make(5);
    manager->addTask(two.get());
    manager->addTask(three.get());
    manager->addTask(two.get());
    manager->addTask(stopped.get());
    EXPECT_EQ(manager->taskCount(), 3u) << "a task is kept once";
    EXPECT_TRUE(manager->isScheduled());

    stopped->terminateTask();
    manager->performSteps();
    EXPECT_EQ(two->steps, 1);
    EXPECT_EQ(three->steps, 1);
    EXPECT_EQ(stopped->steps, 1);
    EXPECT_EQ(manager->taskCount(), 2u) << "the terminated task is dropped";
    manager->performSteps();
    EXPECT_EQ(manager->taskCount(), 1u);
    manager->performSteps();
    EXPECT_EQ(three->steps, 3);
    EXPECT_EQ(two->steps, 2) << "no steps after the last one it wanted";
    EXPECT_EQ(manager->taskCount(), 0u);
    EXPECT_FALSE(manager->isScheduled()) << "the timer stops with the last task";
}

TEST(KRWPBackgroundTaskManagerTest, TheTimerRunsTheStepsFromTheRunLoop)
{
    KRWPBackgroundTaskManager* manager = KRWPBackgroundTaskManager::sharedInstance();
    Ref<CountedTask> task = CountedTask::make(3);
    manager->addTask(task.get());
    for (int i = 0; i < 200 && manager->taskCount() > 0; ++i)
        RunLoop::current().runUntilDate(QDeadlineTimer(20));
    EXPECT_EQ(task->steps, 3);
    EXPECT_EQ(manager->taskCount(), 0u);
    EXPECT_FALSE(manager->isScheduled());
}

} // namespace
