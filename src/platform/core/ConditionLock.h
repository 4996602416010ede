#pragma once

#include <QDeadlineTimer>

#include <condition_variable>
#include <mutex>

/// A lock that carries an integer condition: a thread can wait until the lock is free and the
/// condition has a given value, and sets the condition as it unlocks. Unlike a mutex it may be
/// held across calls; the thread that locks it unlocks it.
class ConditionLock {
public:
    explicit ConditionLock(int condition = 0) : m_condition(condition) {}
    ConditionLock(const ConditionLock&) = delete;
    ConditionLock& operator=(const ConditionLock&) = delete;

    int condition() const;

    void lock();
    /// Answers false when the deadline passed before the lock could be taken.
    bool lock(QDeadlineTimer until);
    void lockWhenCondition(int condition);
    /// Answers false when the deadline passed before the lock was free with that condition.
    bool lockWhenCondition(int condition, QDeadlineTimer until);
    bool tryLock();
    bool tryLockWhenCondition(int condition);
    void unlock();
    void unlockWithCondition(int condition);

private:
    bool acquire(bool anyCondition, int condition, QDeadlineTimer until);
    void release(bool setCondition, int condition);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    int m_condition;
};
