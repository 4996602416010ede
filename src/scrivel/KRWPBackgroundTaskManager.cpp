#include "KRWPBackgroundTaskManager.h"

#include "KRWPBackgroundTask.h"

#include "Timer.h"

#include <algorithm>

TV_DEFINE_CLASS(KRWPBackgroundTaskManager, Object)

namespace {

/// Seconds between two rounds of steps: short enough to feel immediate, long enough to let
/// events through.
constexpr double kTaskStepInterval = 0.01;

} // namespace

KRWPBackgroundTaskManager* KRWPBackgroundTaskManager::sharedInstance()
{
    // Kept for the life of the process: its timer must never outlive it at exit.
    static KRWPBackgroundTaskManager* const shared = new KRWPBackgroundTaskManager;
    return shared;
}

KRWPBackgroundTaskManager::~KRWPBackgroundTaskManager()
{
    if (mTimer)
        mTimer->invalidate();
}

void KRWPBackgroundTaskManager::addTask(KRWPBackgroundTask* task)
{
    if (!task)
        return;
    if (std::none_of(mTasks.begin(), mTasks.end(), [task](const Ref<KRWPBackgroundTask>& kept) { return kept.get() == task; }))
        mTasks.push_back(Ref<KRWPBackgroundTask>::retain(task));
    if (!isScheduled())
        mTimer = Timer::schedule(kTaskStepInterval, true, [](Timer&) { sharedInstance()->performSteps(); });
}

void KRWPBackgroundTaskManager::performSteps()
{
    // A step may add tasks (they wait for the next round) or lay out text that asks for steps.
    if (mStepping)
        return;
    mStepping = true;
    const std::vector<Ref<KRWPBackgroundTask>> round = mTasks;
    for (const Ref<KRWPBackgroundTask>& task : round) {
        if (!task->performStep())
            mTasks.erase(std::remove(mTasks.begin(), mTasks.end(), task), mTasks.end());
    }
    mStepping = false;
    if (mTasks.empty() && mTimer) {
        mTimer->invalidate();
        mTimer = nullptr;
    }
}

bool KRWPBackgroundTaskManager::isScheduled() const
{
    return mTimer && mTimer->isValid();
}
