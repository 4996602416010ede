#pragma once

#include "KRWPBackgroundTask.h"

#include <cstdint>

class KRWPLayoutManager;

/// Validates a layout manager's containers one per step, from the first to the last, waiting
/// while layout goes on in the background; the manager keeps the task, which does not keep the
/// manager.
class KRWPBackgroundContainerValidationTask : public KRWPBackgroundTask {
    TV_OBJECT(KRWPBackgroundContainerValidationTask)
public:
    static Ref<KRWPBackgroundContainerValidationTask> make(KRWPLayoutManager* layoutManager);

    KRWPLayoutManager* layoutManager() const { return mLayoutManager; }
    /// The container the next step validates.
    std::uint32_t containerIndex() const { return mContainerIndex; }
    /// Past the last container the task terminates.
    bool performStep() override;
    /// Tells the manager the task completed and forgets it.
    void terminateTask() override;

protected:
    explicit KRWPBackgroundContainerValidationTask(KRWPLayoutManager* layoutManager);
    ~KRWPBackgroundContainerValidationTask() override = default;

private:
    KRWPLayoutManager* mLayoutManager = nullptr;
    std::uint32_t mContainerIndex = 0;
};
