#pragma once

#include "Object.h"

/// What the profiler knows of one named task: its time without and with the tasks nested in it,
/// in microseconds, and how often it ran.
class TaskInfo final : public Object {
    TV_OBJECT(TaskInfo)
public:
    /// The name is the caller's and must live as long as the task is listed.
    static Ref<TaskInfo> init(const char* taskName);

    const char* name() const noexcept { return mTaskName; }
    double exclusiveTime() const noexcept { return mExclusiveTime; }
    double inclusiveTime() const noexcept { return mInclusiveTime; }
    int calls() const noexcept { return mCalls; }
    void setExclusiveTime(double time) noexcept { mExclusiveTime = time; }
    void setInclusiveTime(double time) noexcept { mInclusiveTime = time; }
    void incrementCalls() noexcept { ++mCalls; }
    /// 1 when the other's exclusive time is larger, 0 when equal, -1 otherwise: sorting by it
    /// puts the largest exclusive time first.
    int comparator(const TaskInfo& other) const noexcept;

protected:
    ~TaskInfo() override = default;

private:
    explicit TaskInfo(const char* taskName) : mTaskName(taskName) {}

    const char* mTaskName;
    double mExclusiveTime = 0.0;
    double mInclusiveTime = 0.0;
    int mCalls = 0;
};
