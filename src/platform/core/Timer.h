#pragma once

#include "Object.h"

#include <chrono>
#include <functional>

class RunLoop;

/// A timer that a run loop fires after an interval, once or repeatedly, in the modes it was added
/// in. While scheduled the run loop holds it, so a caller may keep only a plain pointer.
/// `invalidate()` takes it out of its run loop and drops its callback and whatever that retained;
/// it cannot be undone. A one-shot timer is invalidated once it has fired.
///
/// A timer belongs to the thread whose run loop it was added to; use it from that thread only.
class Timer : public Object {
    TV_OBJECT(Timer)
public:
    using Callback = std::function<void(Timer& timer)>;
    using Clock = std::chrono::steady_clock;

    /// A timer that first fires `interval` seconds from now. A repeating timer with an interval
    /// of 0 or less fires every 0.1 milliseconds. Intervals of a hundred years or more, infinite
    /// ones and NaN (taken for infinite) fire a hundred years from now.
    static Ref<Timer> create(double interval, bool repeats, Callback callback);
    /// A timer that performs `selector` on `target` with the timer as argument. The target and
    /// the user info are retained until the timer is invalidated.
    static Ref<Timer> create(double interval, Object* target, Selector selector, Object* userInfo, bool repeats);
    /// The same, added to the current thread's run loop in the default mode.
    static Ref<Timer> schedule(double interval, bool repeats, Callback callback);
    static Ref<Timer> schedule(double interval, Object* target, Selector selector, Object* userInfo, bool repeats);

    double interval() const noexcept { return m_interval; }
    bool repeats() const noexcept { return m_repeats; }
    bool isValid() const noexcept { return m_valid; }
    Object* userInfo() const noexcept { return m_userInfo.get(); }
    Clock::time_point fireDate() const noexcept { return m_fireDate; }

    void invalidate();
    /// Runs the callback now, as the run loop would when the timer is due, without moving the fire
    /// date of a repeating timer; a one-shot timer is invalidated afterwards. Nothing once invalid.
    void fire();

protected:
    ~Timer() override;

private:
    friend class RunLoop;
    Timer(double interval, bool repeats, Callback callback);

    /// Moves the fire date past `now` by whole intervals, skipping the firings that were missed.
    void advance(Clock::time_point now);

    double m_interval;
    bool m_repeats;
    bool m_valid = true;
    Callback m_callback;
    Ref<Object> m_userInfo;
    Clock::time_point m_fireDate;
    RunLoop* m_runLoop = nullptr; // the loop that holds it, if any

    // Set for the timers behind a delayed perform, so that the perform can be cancelled by what
    // it would do.
    Ref<Object> m_performTarget;
    Selector m_performSelector;
    Ref<Object> m_performArgument;
};
