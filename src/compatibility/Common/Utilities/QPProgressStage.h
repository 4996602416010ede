#pragma once

#include "Object.h"

#include <QString>

class QPProgressContext;

/// One level of a `QPProgressContext`: steps of its own, standing for a number of its parent's
/// steps from the position the parent had when the stage opened. Moving it moves the parent by
/// the scaled amount; the root stage (100 steps) reports to its context. Positions are not
/// clamped. A stage keeps its parent alive; the context keeps the innermost stage.
///
/// A stage of no steps cannot be scaled: it moves its parent by its whole share when it ends, and
/// not before.
class QPProgressStage : public Object {
    TV_OBJECT(QPProgressStage)
public:
    /// The root: 100 steps, no parent.
    static Ref<QPProgressStage> createRootStage(QPProgressContext* context);
    /// A stage inside `parent` (which may be null), starting at the parent's position.
    static Ref<QPProgressStage> create(double steps, double stepsInParent, const QString& name,
                                       Ref<QPProgressStage> parent, QPProgressContext* context);

    void advanceProgress(double delta);
    /// Nothing when the position is the current one.
    void setProgress(double position);
    /// Moves to the total.
    void end();

    QPProgressStage* parentStage() const noexcept { return m_parentStage.get(); }
    double currentPosition() const noexcept { return m_currentPosition; }
    double totalSteps() const noexcept { return m_totalSteps; }
    const QString& name() const noexcept { return m_name; }

protected:
    QPProgressStage(double totalSteps, double stepsInParent, const QString& name, Ref<QPProgressStage> parent,
                    QPProgressContext* context);
    ~QPProgressStage() override = default;

private:
    double m_currentPosition = 0.0;
    double m_totalSteps;
    double m_stepsInParent;
    double m_startInParent;
    QString m_name;
    Ref<QPProgressStage> m_parentStage;
    QPProgressContext* m_context;
};
