#pragma once

// The run loop
// ============
//
// Each thread has one `RunLoop`, made on first use and reached through `RunLoop::current()`. It
// rides on the thread's Qt event loop: whatever Qt loop is running on the thread (the program's
// `exec()`, a nested `QEventLoop`, or one of `runMode()` below) also runs the run loop's timers,
// delayed performs, ordered performs, observers and the work other threads send.
//
// Modes. Every item is scheduled in a set of modes and runs only while the loop runs one of them;
// the others wait. The loop keeps a stack of modes: `runMode()` pushes one for as long as it runs;
// with nothing pushed the loop is in the default mode. `RunLoopMode::Common` in an item's modes
// stands for every mode of the common set (default, modal panel, event tracking).
//
// Passes. A pass ends when the thread has handled what was ready and is about to wait. At that
// point, on the main thread's outermost loop only, the end-of-event hooks run; then the
// before-waiting observers and the ordered performs run together, lowest order first. After the
// wait, the after-waiting observers run once.
//
// Any exception that escapes a callout (timer, perform, observer, hook, sent work) is caught where
// the loop called it, written to standard error, and the loop goes on.
//
// A run loop is used from its own thread. Other threads reach it only through `performOnThread()`
// and `performOnMainThread()` (Thread.h).

#include "Object.h"
#include "RunLoopObserver.h"
#include "Timer.h"

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class Thread;

/// The names of the run-loop modes; the texts are the ones the system has always used.
namespace RunLoopMode {
extern const QString Default;       // "kCFRunLoopDefaultMode"
extern const QString ModalPanel;    // "NSModalPanelRunLoopMode"
extern const QString EventTracking; // "NSEventTrackingRunLoopMode"
extern const QString Common;        // "kCFRunLoopCommonModes": every mode of the common set
} // namespace RunLoopMode

class RunLoop {
public:
    using EndOfEventHook = std::function<void()>;

    /// The calling thread's run loop, made on first use.
    static RunLoop& current();

    /// The innermost mode being run; the default mode when no `runMode()` is running.
    QString currentMode() const;
    /// Whether an item scheduled in `modes` runs in `mode`: named there, or through
    /// `RunLoopMode::Common` when `mode` is one of the common set.
    bool runsIn(const QStringList& modes, const QString& mode) const;
    /// Runs the thread's event loop in `mode` until the deadline passes or `stop()` is called.
    /// Nests: a callout may run the loop again, in the same mode or another one. A deadline that
    /// has already passed still gives one pass. Running in `RunLoopMode::Common` raises
    /// NSInvalidArgumentException, since that name stands for a set of modes.
    void runMode(const QString& mode, QDeadlineTimer until);
    /// runMode() in the default mode.
    void runUntilDate(QDeadlineTimer until);
    /// runMode() in the default mode until `stop()`.
    void run();
    /// Ends the innermost running `runMode()`; nothing when none is running.
    void stop();

    /// Schedules the timer in `mode` (adding it again adds a mode). The loop holds the timer
    /// until it is invalidated.
    void addTimer(const Ref<Timer>& timer, const QString& mode);

    void addObserver(const Ref<RunLoopObserver>& observer, const QString& mode);
    void removeObserver(RunLoopObserver* observer, const QString& mode);
    /// Whether the observer runs in `mode` (directly, or through the common modes).
    bool containsObserver(const RunLoopObserver* observer, const QString& mode) const;

    /// Performs `selector` on `target` (with `argument` when the selector takes one) after
    /// `delay` seconds, in the given modes. Target and argument are retained until then.
    void performAfterDelay(Object* target, Selector selector, Object* argument, double delay,
        const QStringList& modes = {RunLoopMode::Default});
    /// Runs `callback` after `delay` seconds; the answer is the timer, to invalidate it early.
    Ref<Timer> performAfterDelay(std::function<void()> callback, double delay,
        const QStringList& modes = {RunLoopMode::Default});
    /// Cancels this loop's delayed performs on `target`: all of them, or those of `selector`
    /// whose argument is equal (`isEqual`) to `argument`.
    void cancelPreviousPerformRequests(Object* target);
    void cancelPreviousPerformRequests(Object* target, Selector selector, Object* argument);

    /// Performs `selector` on `target` at the end of the next pass that runs in one of `modes`.
    /// Performs of one pass run by ascending order, then in the order they were asked for.
    /// Target and argument are retained until the perform runs or is cancelled.
    void performSelector(Selector selector, Object* target, Object* argument, unsigned order, const QStringList& modes);
    void cancelPerformSelector(Selector selector, Object* target, Object* argument);
    void cancelPerformSelectorsWithTarget(Object* target);

    /// Adds a hook that the main thread's loop runs at the end of each top-level pass, that is
    /// after each event the outermost loop handled, never inside a nested run. Answers an id for
    /// `removeEndOfEventHook`. Main thread only.
    static int addEndOfEventHook(EndOfEventHook hook);
    static void removeEndOfEventHook(int id);

    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;
    ~RunLoop();

private:
    friend class Thread;
    friend class Timer;
    friend class RunLoopObserver;
    struct Private;

    explicit RunLoop(Thread& thread);

    void hookDispatcher();
    void modeChanged();
    void removeTimer(Timer* timer);
    void removeObserverEverywhere(RunLoopObserver* observer);
    /// The observers of an activity in the current mode, by ascending order.
    std::vector<Ref<RunLoopObserver>> observersOf(unsigned activity) const;
    void callObserver(RunLoopObserver& observer, RunLoopObserver::Activity activity);
    void reschedule();
    void fireDueTimers();
    void passEnded();
    void leaveWaiting();
    void drainSentWork();

    std::unique_ptr<Private> d;
};
