#include "Stepper.h"

TV_DEFINE_CLASS(Stepper, Control)

Ref<Stepper> Stepper::create(const Rect& frame)
{
    return makeRef<Stepper>(frame);
}

Stepper::Stepper(const Rect& frame) : Control(frame, StepperCell::create())
{
}

Stepper::Stepper(const Rect& frame, Ref<Cell> cell) : Control(frame, std::move(cell))
{
}

StepperCell* Stepper::stepperCell() const
{
    return objectCast<StepperCell>(cell());
}

double Stepper::minValue() const
{
    StepperCell* c = stepperCell();
    return c ? c->minValue() : 0;
}

void Stepper::setMinValue(double value)
{
    if (StepperCell* c = stepperCell())
        c->setMinValue(value);
}

double Stepper::maxValue() const
{
    StepperCell* c = stepperCell();
    return c ? c->maxValue() : 0;
}

void Stepper::setMaxValue(double value)
{
    if (StepperCell* c = stepperCell())
        c->setMaxValue(value);
}

double Stepper::increment() const
{
    StepperCell* c = stepperCell();
    return c ? c->increment() : 0;
}

void Stepper::setIncrement(double increment)
{
    if (StepperCell* c = stepperCell())
        c->setIncrement(increment);
}

bool Stepper::valueWraps() const
{
    StepperCell* c = stepperCell();
    return c && c->valueWraps();
}

void Stepper::setValueWraps(bool wraps)
{
    if (StepperCell* c = stepperCell())
        c->setValueWraps(wraps);
}

bool Stepper::autorepeat() const
{
    StepperCell* c = stepperCell();
    return c && c->autorepeat();
}

void Stepper::setAutorepeat(bool repeats)
{
    if (StepperCell* c = stepperCell())
        c->setAutorepeat(repeats);
}
