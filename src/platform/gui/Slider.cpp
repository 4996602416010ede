#include "Slider.h"

TV_DEFINE_CLASS(Slider, Control)

Ref<Slider> Slider::create(const Rect& frame)
{
    return makeRef<Slider>(frame);
}

Slider::Slider(const Rect& frame) : Control(frame, SliderCell::create())
{
}

Slider::Slider(const Rect& frame, Ref<Cell> cell) : Control(frame, std::move(cell))
{
}

SliderCell* Slider::sliderCell() const
{
    return objectCast<SliderCell>(cell());
}

double Slider::minValue() const
{
    SliderCell* c = sliderCell();
    return c ? c->minValue() : 0;
}

void Slider::setMinValue(double value)
{
    if (SliderCell* c = sliderCell()) {
        c->setMinValue(value);
        setNeedsDisplay(true);
    }
}

double Slider::maxValue() const
{
    SliderCell* c = sliderCell();
    return c ? c->maxValue() : 0;
}

void Slider::setMaxValue(double value)
{
    if (SliderCell* c = sliderCell()) {
        c->setMaxValue(value);
        setNeedsDisplay(true);
    }
}

double Slider::altIncrementValue() const
{
    SliderCell* c = sliderCell();
    return c ? c->altIncrementValue() : -1;
}

void Slider::setAltIncrementValue(double value)
{
    if (SliderCell* c = sliderCell())
        c->setAltIncrementValue(value);
}

float Slider::knobThickness() const
{
    SliderCell* c = sliderCell();
    return c ? c->knobThickness() : 0;
}

int Slider::numberOfTickMarks() const
{
    SliderCell* c = sliderCell();
    return c ? c->numberOfTickMarks() : 0;
}

void Slider::setNumberOfTickMarks(int count)
{
    if (SliderCell* c = sliderCell()) {
        c->setNumberOfTickMarks(count);
        setNeedsDisplay(true);
    }
}

bool Slider::allowsTickMarkValuesOnly() const
{
    SliderCell* c = sliderCell();
    return c && c->allowsTickMarkValuesOnly();
}

void Slider::setAllowsTickMarkValuesOnly(bool only)
{
    if (SliderCell* c = sliderCell())
        c->setAllowsTickMarkValuesOnly(only);
}

double Slider::tickMarkValueAtIndex(int index) const
{
    SliderCell* c = sliderCell();
    return c ? c->tickMarkValueAtIndex(index) : 0;
}

double Slider::closestTickMarkValueToValue(double value) const
{
    SliderCell* c = sliderCell();
    return c ? c->closestTickMarkValueToValue(value) : value;
}

bool Slider::isVertical() const
{
    SliderCell* c = sliderCell();
    return c && c->isVertical();
}
