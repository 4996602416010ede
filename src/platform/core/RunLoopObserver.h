#pragma once

#include "Object.h"

#include <functional>

class RunLoop;

/// Hears a run loop go to sleep and wake up. "Before waiting" comes when the loop has finished a
/// pass and is about to wait for events; "after waiting" comes once per wait, before the loop
/// handles its own work of the new pass (and at the latest when the thread reports itself awake).
/// Observers of one activity are called in ascending order; before waiting, they take turns with
/// the loop's ordered performs by the same order.
class RunLoopObserver : public Object {
    TV_OBJECT(RunLoopObserver)
public:
    /// The values are the bits of an activity mask: BeforeWaiting | AfterWaiting is 96.
    enum Activity : unsigned {
        BeforeWaiting = 1u << 5,
        AfterWaiting = 1u << 6,
    };
    using Callback = std::function<void(RunLoopObserver& observer, Activity activity)>;

    /// An observer of the activities in the mask. One that does not repeat is invalidated after
    /// its first call.
    static Ref<RunLoopObserver> create(unsigned activities, bool repeats, int order, Callback callback);

    unsigned activities() const noexcept { return m_activities; }
    bool repeats() const noexcept { return m_repeats; }
    int order() const noexcept { return m_order; }
    bool isValid() const noexcept { return m_valid; }

    /// Takes the observer out of its run loop (in every mode) and drops the callback.
    void invalidate();

protected:
    ~RunLoopObserver() override;

private:
    friend class RunLoop;
    RunLoopObserver(unsigned activities, bool repeats, int order, Callback callback);

    unsigned m_activities;
    bool m_repeats;
    int m_order;
    bool m_valid = true;
    Callback m_callback;
    RunLoop* m_runLoop = nullptr; // the loop it was added to, if any
};
