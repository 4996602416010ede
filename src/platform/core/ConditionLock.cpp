#include "ConditionLock.h"

#include <chrono>

int ConditionLock::condition() const
{
    std::lock_guard guard(m_mutex);
    return m_condition;
}

bool ConditionLock::acquire(bool anyCondition, int condition, QDeadlineTimer until)
{
    std::unique_lock guard(m_mutex);
    const auto free = [&] { return !m_held && (anyCondition || m_condition == condition); };
    if (until.isForever()) {
        m_changed.wait(guard, free);
    } else if (!m_changed.wait_until(guard, until.deadline<std::chrono::steady_clock>(), free)) {
        return false;
    }
    m_held = true;
    return true;
}

void ConditionLock::release(bool setCondition, int condition)
{
    std::lock_guard guard(m_mutex);
    m_held = false;
    if (setCondition)
        m_condition = condition;
    // Waiters wait for different conditions, so every one of them must look. The waking happens
    // under the mutex: a waiter that takes the lock may be the one that then destroys it, and it
    // must not do so while this thread is still inside the wake-up.
    m_changed.notify_all();
}

void ConditionLock::lock()
{
    acquire(true, 0, QDeadlineTimer::Forever);
}

bool ConditionLock::lock(QDeadlineTimer until)
{
    return acquire(true, 0, until);
}

void ConditionLock::lockWhenCondition(int condition)
{
    acquire(false, condition, QDeadlineTimer::Forever);
}

bool ConditionLock::lockWhenCondition(int condition, QDeadlineTimer until)
{
    return acquire(false, condition, until);
}

bool ConditionLock::tryLock()
{
    return acquire(true, 0, QDeadlineTimer(0));
}

bool ConditionLock::tryLockWhenCondition(int condition)
{
    return acquire(false, condition, QDeadlineTimer(0));
}

void ConditionLock::unlock()
{
    release(false, 0);
}

void ConditionLock::unlockWithCondition(int condition)
{
    release(true, condition);
}
