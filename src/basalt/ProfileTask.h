#pragma once

// A scoped profiling task:
//
//     void layOut()
//     {
//         ProfileTask task("layOut");   // times this scope while profiling is on
//         …
//     }
//     ProfileManager::sharedProfileManager().writeProfilingInfo();

#include <memory>

class Stopwatch;

/// Times its scope, when the shared profiler is on, and books it under its name; tasks opened
/// inside it count as its descendants.
class ProfileTask {
public:
    /// The name is the caller's (a literal) and must outlive the profiler's table.
    explicit ProfileTask(const char* name);
    ~ProfileTask();
    ProfileTask(const ProfileTask&) = delete;
    ProfileTask& operator=(const ProfileTask&) = delete;

private:
    const char* mName;
    std::unique_ptr<Stopwatch> mStopwatch;
};
