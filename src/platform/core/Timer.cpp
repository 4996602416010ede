#include "Timer.h"

#include "RunLoop.h"

#include <cmath>

TV_DEFINE_CLASS(Timer, Object)

namespace {
// A repeating timer needs a positive period, or it would fire without end in one pass.
constexpr double kShortestRepeat = 0.0001;
// Intervals from this on (a hundred years) fire at this distance: the clock counts nanoseconds
// in 64 bits, some 292 years, and a fire date past that would wrap round into the past and hold
// up every timer of its modes.
constexpr double kTimerDistantInterval = 100 * 365.25 * 24 * 3600;

Timer::Clock::duration toDuration(double seconds)
{
    if (!(seconds < kTimerDistantInterval)) // NaN too
        seconds = kTimerDistantInterval;
    return std::chrono::duration_cast<Timer::Clock::duration>(std::chrono::duration<double>(seconds));
}

/// An interval that is no number means "never", like an infinite one.
double timerIntervalOf(double seconds)
{
    return std::isnan(seconds) ? HUGE_VAL : seconds;
}
} // namespace

Timer::Timer(double interval, bool repeats, Callback callback)
    : m_interval(repeats && !(timerIntervalOf(interval) > 0) ? kShortestRepeat : std::max(timerIntervalOf(interval), 0.0))
    , m_repeats(repeats)
    , m_callback(std::move(callback))
    , m_fireDate(Clock::now() + toDuration(m_interval))
{
}

Timer::~Timer() = default;

Ref<Timer> Timer::create(double interval, bool repeats, Callback callback)
{
    return Ref<Timer>::adopt(new Timer(interval, repeats, std::move(callback)));
}

Ref<Timer> Timer::create(double interval, Object* target, Selector selector, Object* userInfo, bool repeats)
{
    Ref<Object> held = Ref<Object>::retain(target);
    Ref<Timer> timer = create(interval, repeats, [held, selector](Timer& fired) {
        Arguments arguments;
        if (selector.argumentCount() > 0)
            arguments.push_back(Ref<Object>::retain(&fired));
        performSelector(held.get(), selector, arguments);
    });
    timer->m_userInfo = Ref<Object>::retain(userInfo);
    return timer;
}

Ref<Timer> Timer::schedule(double interval, bool repeats, Callback callback)
{
    Ref<Timer> timer = create(interval, repeats, std::move(callback));
    RunLoop::current().addTimer(timer, RunLoopMode::Default);
    return timer;
}

Ref<Timer> Timer::schedule(double interval, Object* target, Selector selector, Object* userInfo, bool repeats)
{
    Ref<Timer> timer = create(interval, target, selector, userInfo, repeats);
    RunLoop::current().addTimer(timer, RunLoopMode::Default);
    return timer;
}

void Timer::advance(Clock::time_point now)
{
    const Clock::duration period = toDuration(m_interval);
    m_fireDate += period;
    if (m_fireDate <= now)
        m_fireDate += period * ((now - m_fireDate) / period + 1);
}

void Timer::fire()
{
    if (!m_valid)
        return;
    Ref<Timer> keepAlive = Ref<Timer>::retain(this); // the callback may invalidate the timer
    // A copy, so that what the callback retains lives through the call.
    Callback callback = m_callback;
    if (callback)
        callback(*this);
    if (!m_repeats)
        invalidate();
}

void Timer::invalidate()
{
    if (!m_valid)
        return;
    Ref<Timer> keepAlive = Ref<Timer>::retain(this); // the loop may hold the last reference
    m_valid = false;
    // Dropping the callback may release a target whose destructor reaches back into the timer.
    Callback callback = std::exchange(m_callback, nullptr);
    Ref<Object> userInfo = std::exchange(m_userInfo, nullptr);
    Ref<Object> target = std::exchange(m_performTarget, nullptr);
    Ref<Object> argument = std::exchange(m_performArgument, nullptr);
    if (RunLoop* loop = std::exchange(m_runLoop, nullptr))
        loop->removeTimer(this);
}
