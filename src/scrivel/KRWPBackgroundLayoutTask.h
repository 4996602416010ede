#pragma once

#include "KRWPBackgroundTask.h"

#include <cstdint>

class KRWPLayoutManager;

/// Lays a layout manager's text out piece by piece while the run stays open; the manager keeps
/// the task, which does not keep the manager.
class KRWPBackgroundLayoutTask : public KRWPBackgroundTask {
    TV_OBJECT(KRWPBackgroundLayoutTask)
public:
    static Ref<KRWPBackgroundLayoutTask> make(KRWPLayoutManager* layoutManager, std::uint32_t layoutFlags);

    KRWPLayoutManager* layoutManager() const { return mLayoutManager; }
    std::uint32_t layoutFlags() const { return mLayoutFlags; }
    /// Asks the manager for one piece; the piece that reaches the end of the text terminates
    /// the task, so that the run does not stay open.
    bool performStep() override;
    /// Ends the manager's run, tells it the task completed and forgets it.
    void terminateTask() override;

protected:
    KRWPBackgroundLayoutTask(KRWPLayoutManager* layoutManager, std::uint32_t layoutFlags);
    ~KRWPBackgroundLayoutTask() override = default;

private:
    KRWPLayoutManager* mLayoutManager = nullptr;
    std::uint32_t mLayoutFlags = 0;
};
