#pragma once

#include "Object.h"

#include <cstddef>
#include <vector>

class KRWPBackgroundTask;
class Timer;

/// Runs the text library's background tasks in small steps between events: while it has tasks,
/// a repeating timer on the main thread's run loop gives each of them one step in turn. A task
/// is kept until a step says it wants no more (a terminated task says so on its next step).
///
/// Main thread only.
class KRWPBackgroundTaskManager : public Object {
    TV_OBJECT(KRWPBackgroundTaskManager)
public:
    /// The one manager of the process, made on first use.
    static KRWPBackgroundTaskManager* sharedInstance();

    /// Keeps the task (once) and makes sure the timer runs.
    void addTask(KRWPBackgroundTask* task);
    /// One step of every task, in the order they came; the tasks done are dropped, and the
    /// timer stops when none is left.
    void performSteps();
    std::size_t taskCount() const { return mTasks.size(); }
    /// Whether the timer is waiting to run the next steps.
    bool isScheduled() const;

protected:
    KRWPBackgroundTaskManager() = default;
    ~KRWPBackgroundTaskManager() override;

private:
    std::vector<Ref<KRWPBackgroundTask>> mTasks;
    Ref<Timer> mTimer;
    bool mStepping = false;
};
