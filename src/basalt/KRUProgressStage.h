#pragma once

#include "Object.h"

class KRUProgressContext;

/// One stage of a `KRUProgressContext`: a number of steps of its own, worth a number of its
/// parent's steps. Moving it moves its parent by the scaled amount; the root stage (100 steps)
/// reports to the context. A stage keeps its parent alive; the context keeps the innermost stage.
class KRUProgressStage : public Object {
    TV_OBJECT(KRUProgressStage)
public:
    /// The root: 100 steps, no parent.
    static Ref<KRUProgressStage> makeRoot(KRUProgressContext* context);
    /// A stage inside the context's current stage (or without parent when it has none), starting
    /// at that stage's current position.
    static Ref<KRUProgressStage> make(double steps, double takingSteps, KRUProgressContext* context);

    void advanceProgress(double steps);
    /// Moves to the position: one past the total is clamped to the total, and one below the
    /// current position is logged but applied.
    void setProgress(double position);
    /// Moves to the total.
    void end();

    KRUProgressStage* parentStage() const noexcept { return m_parentStage.get(); }
    double currentPosition() const noexcept { return m_currentPosition; }
    double nextSubStageParentSize() const noexcept { return m_nextSubStageParentSize; }
    void setNextSubStageParentSize(double size) noexcept { m_nextSubStageParentSize = size; }

protected:
    KRUProgressStage(double totalSteps, double stepsInParent, Ref<KRUProgressStage> parent,
        KRUProgressContext* context);
    ~KRUProgressStage() override;

private:
    double m_currentPosition = 0.0;
    double m_totalSteps;
    double m_stepsInParent;
    double m_startInParent;
    double m_nextSubStageParentSize = 1.0;
    Ref<KRUProgressStage> m_parentStage;
    KRUProgressContext* m_context;
};
