#pragma once

#include "Control.h"
#include "StepperCell.h"

/// A control of one stepper cell.
class Stepper : public Control {
    TV_OBJECT(Stepper)
public:
    static Ref<Stepper> create(const Rect& frame);
    explicit Stepper(const Rect& frame);
    Stepper(const Rect& frame, Ref<Cell> cell);

    StepperCell* stepperCell() const;

    double minValue() const;
    void setMinValue(double value);
    double maxValue() const;
    void setMaxValue(double value);
    double increment() const;
    void setIncrement(double increment);
    bool valueWraps() const;
    void setValueWraps(bool wraps);
    bool autorepeat() const;
    void setAutorepeat(bool repeats);

protected:
    ~Stepper() override = default;
};
