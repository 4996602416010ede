#include "KRCLogSlider.h"

#include "Number.h"

#include <cmath>

TV_DEFINE_CLASS(KRCLogSlider, Slider)

Ref<KRCLogSlider> KRCLogSlider::create(const Rect& frame)
{
    return Ref<KRCLogSlider>::adopt(new KRCLogSlider(frame));
}

double KRCLogSlider::expValueFromValue(double value)
{
    return std::log10(value);
}

double KRCLogSlider::valueFromExpValue(double position)
{
    return std::pow(10.0, position);
}

double KRCLogSlider::minValue() const
{
    return valueFromExpValue(Slider::minValue());
}

void KRCLogSlider::setMinValue(double value)
{
    Slider::setMinValue(expValueFromValue(value));
}

double KRCLogSlider::maxValue() const
{
    return valueFromExpValue(Slider::maxValue());
}

void KRCLogSlider::setMaxValue(double value)
{
    Slider::setMaxValue(expValueFromValue(value));
}

double KRCLogSlider::doubleValue() const
{
    return valueFromExpValue(Slider::doubleValue());
}

void KRCLogSlider::setDoubleValue(double value)
{
    // The logarithm of 0 or less is not a number a position can be.
    Slider::setDoubleValue(value > 0 ? expValueFromValue(value) : Slider::minValue());
}

QString KRCLogSlider::stringValue() const
{
    return Number::fromDouble(doubleValue())->description();
}

void KRCLogSlider::setStringValue(const QString& value)
{
    setDoubleValue(value.toDouble());
}
