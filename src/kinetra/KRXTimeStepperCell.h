#pragma once

#include "StepperCell.h"

/// The stepper cell of a build's duration: it steps through a ladder of durations (0.01, 0.1,
/// 0.25, 0.5, 0.75, 1, then half seconds) instead of adding the increment.
class KRXTimeStepperCell : public StepperCell {
    TV_OBJECT(KRXTimeStepperCell)
public:
    static Ref<KRXTimeStepperCell> create();
    KRXTimeStepperCell() = default;

    /// Takes the image, tag, action, target, continuity, control size, autorepeat, increment,
    /// limits and wrapping of the cell; answers this cell.
    KRXTimeStepperCell* copySettingsFromStepperCell(const StepperCell* cell);
    /// Up: the next of 0.1, 0.25, 0.5, 0.75, 1.0 above the value, from 1.0 on the next half
    /// second. Down: 0.01 from 0.10001 down, the previous rung below 1.5, else the previous half
    /// second.
    void stepValue(bool up) override;
    static double nextDuration(double seconds, bool up);

protected:
    ~KRXTimeStepperCell() override = default;
};
