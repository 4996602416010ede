#include "KRWPBackgroundContainerValidationTask.h"

#include "KRWPLayoutManager.h"

TV_DEFINE_CLASS(KRWPBackgroundContainerValidationTask, KRWPBackgroundTask)

Ref<KRWPBackgroundContainerValidationTask> KRWPBackgroundContainerValidationTask::make(
    KRWPLayoutManager* layoutManager)
{
    return Ref<KRWPBackgroundContainerValidationTask>::adopt(new KRWPBackgroundContainerValidationTask(layoutManager));
}

KRWPBackgroundContainerValidationTask::KRWPBackgroundContainerValidationTask(KRWPLayoutManager* layoutManager)
    : mLayoutManager(layoutManager)
{
}

bool KRWPBackgroundContainerValidationTask::performStep()
{
    if (!mLayoutManager)
        return false;
    // Validating while the text is still being laid out would only lay it out sooner.
    if (mLayoutManager->hasBackgroundLayoutTask())
        return true;
    if (mContainerIndex >= mLayoutManager->containerCount()) {
        terminateTask();
        return false;
    }
    mLayoutManager->validateContainer(mLayoutManager->containerAtIndex(mContainerIndex));
    ++mContainerIndex;
    return true;
}

void KRWPBackgroundContainerValidationTask::terminateTask()
{
    KRWPLayoutManager* manager = mLayoutManager;
    if (!manager)
        return;
    mLayoutManager = nullptr;
    const Ref<KRWPBackgroundContainerValidationTask> keep = Ref<KRWPBackgroundContainerValidationTask>::retain(this);
    manager->taskCompleted(this);
}
