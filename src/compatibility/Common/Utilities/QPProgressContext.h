#pragma once

#include "Object.h"

#include <QString>

#include <functional>
#include <optional>

class QPProgressStage;

/// Posted on the reporting thread with that thread's context as sender (none for a message on a
/// thread without a context). The user info holds exactly one of the two keys below.
extern const QString QPProgressNotification; // "QPProgressNotification"
/// The overall percentage, 0 to 100, as a single-precision number.
extern const QString QPProgressPercentage; // "QPProgressPercentage"
/// A text saying what the work is doing now.
extern const QString QPProgressMessage; // "QPProgressMessage"

/// A per-thread progress meter of nested stages.
///
/// The work says how many steps a stage has, how many steps of the enclosing stage it stands for
/// and how far it has come; the context carries each move up to the root stage (100 steps) and
/// posts the root's position as the percentage, at most five times a second. A report of 100 or
/// more always goes out.
///
///     QPProgressContext::createContextForCurrentThread();
///     QPProgressContext::createStageWithSteps(files.size(), 50);   // half of the whole job
///     for (file : files) { copy(file); QPProgressContext::advanceProgress(1); }
///     QPProgressContext::endStage();
///
/// Every operation acts on the calling thread's context, kept in its thread dictionary under
/// "QPProgressContext Instance", and does nothing (answers 0) on a thread without one. Nothing is
/// locked: a context is only ever used by its own thread.
class QPProgressContext : public Object {
    TV_OBJECT(QPProgressContext)
public:
    /// A new context with its root stage for the calling thread, replacing any earlier one.
    static void createContextForCurrentThread();
    static void removeContextForCurrentThread();

    /// Registers `selector` of `observer` (not retained) for the notifications of this thread's
    /// context.
    static void addProgressObserver(Object* observer, Selector selector);
    static void removeProgressObserver(Object* observer);

    /// Opens a stage of `steps` steps standing for `stepsInParent` steps of the current stage.
    static void createStageWithSteps(double steps, double stepsInParent);
    static void createStageWithSteps(double steps, double stepsInParent, const QString& name);
    /// Completes the innermost stage, so that its whole share reaches its parent, and makes the
    /// parent current. Ending the root stage leaves the context without stages.
    static void endStage();
    static void advanceProgress(double delta);
    static void setProgress(double position);
    /// Posts the message at once, unthrottled.
    static void setMessage(const QString& message);
    /// The innermost stage's position; 0 without a context or stage.
    static double currentPosition();

    /// Replaces the clock the throttle reads (seconds, any origin); null restores the real one.
    static void setClockForTesting(std::function<double()> clock);

protected:
    QPProgressContext();
    ~QPProgressContext() override;

private:
    friend class QPProgressStage;

    static QPProgressContext* contextForCurrentThread();
    static QPProgressStage* stageForCurrentThread();
    QPProgressStage* currentStage() const noexcept { return m_currentStage.get(); }
    /// Posts the root's position as the percentage unless the last post is under 0.2 s old.
    void reportProgress(double position);

    Ref<QPProgressStage> m_currentStage;
    std::optional<double> m_lastReportTime;
};
