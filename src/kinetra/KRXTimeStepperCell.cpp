#include "KRXTimeStepperCell.h"

#include <cmath>

TV_DEFINE_CLASS(KRXTimeStepperCell, StepperCell)

Ref<KRXTimeStepperCell> KRXTimeStepperCell::create()
{
    return makeRef<KRXTimeStepperCell>();
}

KRXTimeStepperCell* KRXTimeStepperCell::copySettingsFromStepperCell(const StepperCell* cell)
{
    if (!cell)
        return this;
    setImage(cell->image());
    setTag(cell->tag());
    setAction(cell->action());
    setTarget(cell->target());
    setContinuous(cell->isContinuous());
    setControlSize(cell->controlSize());
    setAutorepeat(cell->autorepeat());
    setIncrement(cell->increment());
    setMaxValue(cell->maxValue());
    setMinValue(cell->minValue());
    setValueWraps(cell->valueWraps());
    return this;
}

double KRXTimeStepperCell::nextDuration(double v, bool up)
{
    if (up) {
        for (double rung : {0.1, 0.25, 0.5, 0.75, 1.0}) {
            if (rung > v)
                return rung;
        }
        return std::ceil(2 * v + 0.001) / 2;
    }
    if (v <= 0.10001)
        return 0.01;
    if (v <= 0.25)
        return 0.1;
    if (v <= 0.5)
        return 0.25;
    if (v <= 0.75)
        return 0.5;
    if (v <= 1.0)
        return 0.75;
    if (v <= 1.5)
        return 1.0;
    return std::floor(2 * v - 0.001) / 2;
}

void KRXTimeStepperCell::stepValue(bool up)
{
    setDoubleValue(nextDuration(doubleValue(), up));
}
