#include "TaskInfo.h"

TV_DEFINE_CLASS(TaskInfo, Object)

Ref<TaskInfo> TaskInfo::init(const char* taskName)
{
    return Ref<TaskInfo>::adopt(new TaskInfo(taskName));
}

int TaskInfo::comparator(const TaskInfo& other) const noexcept
{
    if (other.mExclusiveTime > mExclusiveTime)
        return 1;
    if (other.mExclusiveTime == mExclusiveTime)
        return 0;
    return -1;
}
