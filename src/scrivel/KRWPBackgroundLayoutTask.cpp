#include "KRWPBackgroundLayoutTask.h"

#include "KRWPLayoutManager.h"

TV_DEFINE_CLASS(KRWPBackgroundLayoutTask, KRWPBackgroundTask)

Ref<KRWPBackgroundLayoutTask> KRWPBackgroundLayoutTask::make(KRWPLayoutManager* layoutManager,
                                                             std::uint32_t layoutFlags)
{
    return Ref<KRWPBackgroundLayoutTask>::adopt(new KRWPBackgroundLayoutTask(layoutManager, layoutFlags));
}

KRWPBackgroundLayoutTask::KRWPBackgroundLayoutTask(KRWPLayoutManager* layoutManager, std::uint32_t layoutFlags)
    : mLayoutManager(layoutManager)
    , mLayoutFlags(layoutFlags)
{
}

bool KRWPBackgroundLayoutTask::performStep()
{
    if (!mLayoutManager)
        return false;
    if (!mLayoutManager->layoutPieceWithFlags(mLayoutFlags))
        return true;
    terminateTask();
    return false;
}

void KRWPBackgroundLayoutTask::terminateTask()
{
    KRWPLayoutManager* manager = mLayoutManager;
    if (!manager)
        return;
    mLayoutManager = nullptr;
    // The manager may hold the last reference; it lets go of it in `taskCompleted`.
    const Ref<KRWPBackgroundLayoutTask> keep = Ref<KRWPBackgroundLayoutTask>::retain(this);
    if (manager->doingLayout())
        manager->endLayout();
    manager->taskCompleted(this);
}
