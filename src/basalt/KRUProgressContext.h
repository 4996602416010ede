#pragma once

#include "Object.h"

#include <QString>

#include <functional>
#include <optional>

class KRUProgressStage;

/// Posted, on the thread whose context reports, with that context as sender (or none, for a
/// message on a thread without a context). The user info holds exactly one of the two keys below.
extern const QString KRUProgressNotification; // "KRUProgressNotification"
/// The percentage done, 0 to 100, as a single-precision number.
extern const QString KRUProgressPercentage; // "KRUProgressPercentage"
/// A text saying what the work is doing now.
extern const QString KRUProgressMessage; // "KRUProgressMessage"

/// Lets long work report how far it has come without knowing who shows it.
///
/// Each thread may own one context, kept in its thread dictionary. The work divides itself into
/// nested stages, each measured in steps of its own choosing and worth some steps of the stage
/// around it; a step in an inner stage is carried up, scaled, to the root stage, which counts 0 to
/// 100 and is reported as the percentage. Reports are throttled: at most one per tenth of a
/// second, unless progress jumps by 5 points or reaches 100.
///
///     KRUProgressContext::createStageWithSteps(pages.size(), 50);  // half of the parent's steps
///     for (page : pages) { export(page); KRUProgressContext::advanceProgress(1); }
///     KRUProgressContext::endStage();
///
/// Everything is reached through static members that act on the calling thread's context, so
/// deep code reports progress without being handed an object; each does nothing (answers 0) on a
/// thread without a context. No locks: a context is used only by its own thread, and observers
/// are called on that thread.
class KRUProgressContext : public Object {
    TV_OBJECT(KRUProgressContext)
public:
    /// Makes the calling thread's context, replacing (and reporting) any earlier one.
    static void createContextForCurrentThread();
    static void removeContextForCurrentThread();
    static bool contextExistsForCurrentThread();

    /// Opens a stage of `steps` steps worth the parent steps set aside by
    /// `nextSubStageWillTakeThisManyOfMySteps` (1 when none were), which it resets to 1.
    static void createStageWithSteps(double steps);
    /// Opens a stage of `steps` steps worth `takingSteps` of the current stage's steps. A negative
    /// step count counts as one step.
    static void createStageWithSteps(double steps, double takingSteps);
    static void nextSubStageWillTakeThisManyOfMySteps(double steps);
    static void advanceProgress(double steps);
    static void setProgress(double position);
    /// Completes the current stage, so that its whole worth reaches its parent, and makes the
    /// parent current.
    static void endStage();
    /// The position of the current stage; 0 without a context or stage.
    static double currentPosition();
    /// Posts the message at once, unthrottled, even on a thread without a context.
    static void setMessage(const QString& message);

    /// Registers `selector` of `observer` (not retained) for this thread's context's notifications.
    static void addProgressObserver(Object* observer, Selector selector);
    static void removeProgressObserver(Object* observer);

    /// Replaces the clock the throttle reads (seconds, any origin); null restores the real one.
    static void setClockForTesting(std::function<double()> clock);

protected:
    KRUProgressContext();
    ~KRUProgressContext() override;

private:
    friend class KRUProgressStage;

    static KRUProgressContext* contextForCurrentThread();
    static KRUProgressStage* stageForCurrentThread();
    KRUProgressStage* currentStage() const noexcept { return m_currentStage.get(); }
    /// Posts the root's progress as the percentage, unless throttled.
    void reportProgress(double percentage);

    Ref<KRUProgressStage> m_currentStage;
    std::optional<double> m_lastReportTime;
    double m_lastProgressReport = 0.0;
};
