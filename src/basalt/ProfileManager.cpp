#include "ProfileManager.h"

#include "TaskInfo.h"

#include "AssertionHandler.h"
#include "Format.h"
#include "Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

TV_DEFINE_CLASS(ProfileManager, Object)

// Reports name the profiler by its fixed source name and line numbers, which stay the same when
// this file is edited.
#define PROFILE_FAILURE(line, description) report(__func__, line, description)

ProfileManager::ProfileManager()
{
    startProfiling();
}

ProfileManager::~ProfileManager() = default;

ProfileManager& ProfileManager::sharedProfileManager()
{
    static ProfileManager* const shared = new ProfileManager; // lives for the process
    return *shared;
}

Ref<ProfileManager> ProfileManager::init()
{
    return Ref<ProfileManager>::adopt(new ProfileManager);
}

void ProfileManager::report(const char* method, int line, const char* description) const
{
    AssertionHandler::currentHandler().handleFailureInMethod(Selector(method), this, QStringLiteral("src/basalt/ProfileTask"), line,
                                                             QString::fromUtf8(description));
}

void ProfileManager::clear()
{
    logString(QStringLiteral("Clearing profiling tasks"));
    mProfileTaskArray.clear();
}

void ProfileManager::writeProfilingInfo()
{
    double total = 0.0;
    for (const Ref<TaskInfo>& task : mProfileTaskArray)
        total += task->exclusiveTime();
    std::vector<Ref<TaskInfo>> byTime = mProfileTaskArray;
    std::stable_sort(byTime.begin(), byTime.end(),
                     [](const Ref<TaskInfo>& a, const Ref<TaskInfo>& b) { return a->comparator(*b) < 0; });
    // The table is a diagnostic that developers compare and scripts read, so its numbers are
    // printed the C locale's way (a point, no grouping) whatever locale the program runs in;
    // formatted() prints numbers so.
    QString table = formatted("\nTotal Time: %g seconds\n", total / 1000000.0);
    table += QStringLiteral("Exclusive\t\t Inclusive\t\t Calls\t Name\n");
    for (const Ref<TaskInfo>& task : byTime) {
        table += formatted("% 6.2f%%\t\t% 6.2f%%\t% 10d\t %s\n", task->exclusiveTime() / total * 100.0,
                           task->inclusiveTime() / total * 100.0, task->calls(), task->name());
    }
    const QByteArray bytes = table.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fprintf(stderr, "\n\n");
    std::fflush(stderr);
    mProfileTaskArray.clear();
}

void ProfileManager::addTime(double microseconds, const char* taskName)
{
    if (microseconds < 0.0 || std::isnan(microseconds))
        PROFILE_FAILURE(101, "Negative time in profile task");
    const double descendants = popDescendantsTime();
    addToDescendantsTime(microseconds); // this task is nested time of its parent
    if (descendants < 0.0 || std::isnan(descendants))
        PROFILE_FAILURE(110, "Negative time in profile task descendants");
    TaskInfo& task = *mProfileTaskArray[std::size_t(findTask(taskName))];
    task.setInclusiveTime(task.inclusiveTime() + microseconds);
    task.setExclusiveTime(task.exclusiveTime() + microseconds - descendants);
    task.incrementCalls();
}

int ProfileManager::findTask(const char* taskName)
{
    // The tasks are kept sorted by name, so a new one goes where the search ends.
    const auto found = std::lower_bound(mProfileTaskArray.begin(), mProfileTaskArray.end(), taskName,
                                        [](const Ref<TaskInfo>& task, const char* name) {
                                            return std::strcmp(task->name(), name) < 0;
                                        });
    const int index = int(found - mProfileTaskArray.begin());
    if (found == mProfileTaskArray.end() || std::strcmp((*found)->name(), taskName) != 0)
        addTask(taskName, index);
    return index;
}

void ProfileManager::addTask(const char* taskName, int index)
{
    for (const Ref<TaskInfo>& task : mProfileTaskArray) {
        if (task->name() == taskName)
            PROFILE_FAILURE(179, "Task being added a second time");
    }
    mProfileTaskArray.insert(mProfileTaskArray.begin() + index, TaskInfo::init(taskName));
}

void ProfileManager::pushDescendantsTime()
{
    if (mStackTop >= StackDepth - 1)
        PROFILE_FAILURE(190, "Too many pushes in profiling code");
    mDescendantsTimeStack[++mStackTop] = 0.0;
}

double ProfileManager::popDescendantsTime()
{
    if (mStackTop <= 0)
        PROFILE_FAILURE(196, "Too many pops in profiling code");
    return mDescendantsTimeStack[mStackTop--];
}

void ProfileManager::addToDescendantsTime(double microseconds)
{
    mDescendantsTimeStack[mStackTop] += microseconds;
}
