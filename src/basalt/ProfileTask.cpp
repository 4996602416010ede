#include "ProfileTask.h"

#include "ProfileManager.h"
#include "Stopwatch.h"

#include "Exception.h"

ProfileTask::ProfileTask(const char* name) : mName(name)
{
    ProfileManager& manager = ProfileManager::sharedProfileManager();
    if (manager.profileLevel() == 0)
        return;
    manager.pushDescendantsTime();
    mStopwatch = std::make_unique<Stopwatch>(name);
    mStopwatch->Start();
}

ProfileTask::~ProfileTask()
{
    if (!mStopwatch)
        return;
    mStopwatch->Stop();
    try {
        ProfileManager::sharedProfileManager().addTime(mStopwatch->ElapsedTime(), mName);
    } catch (const Exception&) {
        // Already logged by the assertion handler; a destructor must not let it out.
    }
}
