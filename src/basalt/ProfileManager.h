#pragma once

#include "Object.h"

#include <vector>

class TaskInfo;

/// The shared profiler: it books the time of every finished `ProfileTask` by name, inclusive and
/// exclusive of the tasks nested in it, and prints a table of them. Profiling is on while the
/// level is not 0 (it starts at 1). Misuse (unbalanced nesting, negative times) raises
/// NSInternalInconsistencyException through the platform's assertion handler, ending the
/// operation at that point. Single-threaded.
class ProfileManager final : public Object {
    TV_OBJECT(ProfileManager)
public:
    static constexpr int StackDepth = 5000;

    static ProfileManager& sharedProfileManager();
    /// A manager of its own, with profiling on.
    static Ref<ProfileManager> init();

    void startProfiling() { ++mProfileLevel; }
    void stopProfiling() { --mProfileLevel; }
    int profileLevel() const noexcept { return mProfileLevel; }

    /// Logs "Clearing profiling tasks" and forgets every task.
    void clear();
    /// Prints the table on standard error, largest exclusive time first, and forgets every task.
    void writeProfilingInfo();
    /// Books a finished task: its time, and that of the tasks nested in it from the innermost
    /// accumulator, which is popped.
    void addTime(double microseconds, const char* taskName);
    /// The index of the task of that name, inserted at its place in name order when missing.
    int findTask(const char* taskName);
    void addTask(const char* taskName, int index);

    void pushDescendantsTime();
    double popDescendantsTime();
    void addToDescendantsTime(double microseconds);

    /// The tasks in name order.
    const std::vector<Ref<TaskInfo>>& tasks() const noexcept { return mProfileTaskArray; }

protected:
    ~ProfileManager() override;

private:
    ProfileManager();
    [[noreturn]] void report(const char* method, int line, const char* description) const;

    std::vector<Ref<TaskInfo>> mProfileTaskArray;
    int mProfileLevel = 0;
    int mStackTop = 0;
    double mDescendantsTimeStack[StackDepth] = {};
};
