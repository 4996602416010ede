#pragma once

#include "Object.h"

#include <QString>

#include <functional>
#include <memory>

class MutableDictionary;
class QThread;
class RunLoop;

/// A thread of the program: the main thread, one started with `detach()`, or any other thread
/// that asked for `current()`. Each has its run loop, its dictionary, and a queue through which
/// other threads send it work (`performOnThread`).
///
/// When a thread ends, the work still queued for it is dropped (a sender that waits is released)
/// and later work sent to it is dropped at once.
class Thread : public Object {
    TV_OBJECT(Thread)
public:
    /// The calling thread, made on first use.
    static Ref<Thread> current();
    static Ref<Thread> mainThread();
    static bool isMainThread();
    /// Starts a thread that runs `body` and ends when it returns. The body may run the thread's
    /// run loop (`RunLoop::current().run()`) to serve work sent to it; an exception escaping the
    /// body is caught, written to standard error, and ends the thread.
    static Ref<Thread> detach(std::function<void()> body);

    /// This thread's dictionary of values that the thread owns, dropped on the thread itself when
    /// it ends. Use it from the thread itself.
    MutableDictionary& threadDictionary();
    /// Whether the thread has ended.
    bool isFinished() const;

protected:
    ~Thread() override;

private:
    friend class RunLoop;
    friend struct CurrentThreadSlot;
    friend void performOnThread(Thread& thread, std::function<void()> work, bool wait);
    friend void performOnMainThread(std::function<void()> work, bool wait);
    struct Private;

    explicit Thread(QThread* qthread);
    RunLoop& runLoop();
    void send(std::function<void()> work, bool wait);
    /// Runs the work sent to this thread, in the order sent, while `mayRun` allows.
    void runSentWork(const std::function<bool()>& mayRun);
    /// Makes the thread look at its sent work again (a mode that it waited for may run now).
    void wakeForSentWork();
    /// Called on the thread once it has an event dispatcher: from then on senders wake it, and the
    /// work sent before is asked for now.
    void dispatcherMade();
    /// Drops what the thread owns, on the thread itself, as it ends.
    void end();

    std::unique_ptr<Private> d;
};

/// Runs `work` on the thread's run loop, in the common modes. With `wait`, returns once it has
/// run; on the calling thread itself it then runs at once.
void performOnThread(Thread& thread, std::function<void()> work, bool wait);
void performOnMainThread(std::function<void()> work, bool wait);
