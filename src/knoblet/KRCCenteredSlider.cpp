#include "KRCCenteredSlider.h"

#include "KRCAngleFunctions.h"
#include "Number.h"

#include <cmath>
#include <limits>

TV_DEFINE_CLASS(KRCCenteredSlider, Slider)

KRCCenteredSlider::KRCCenteredSlider(const Rect& frame)
    : Slider(frame)
    , m_precision(-std::numeric_limits<double>::infinity())
{
}

Ref<KRCCenteredSlider> KRCCenteredSlider::create(const Rect& frame)
{
    return Ref<KRCCenteredSlider>::adopt(new KRCCenteredSlider(frame));
}

double KRCCenteredSlider::rounded(double value) const
{
    if (m_precision == -std::numeric_limits<double>::infinity())
        return value;
    return KRCRoundToPrecision(value, m_precision);
}

double KRCCenteredSlider::virtualFromNormalized(double magnitude, double extremeVirtual) const
{
    const double t = m_logarithmic ? std::pow(10.0, magnitude) : magnitude;
    const double lo = m_logarithmic ? 1 : 0;
    const double hi = m_logarithmic ? 10 : 1;
    return rounded((t - lo) / (hi - lo) * (extremeVirtual - m_centerValue) + m_centerValue);
}

double KRCCenteredSlider::normalizedFromVirtual(double value) const
{
    const double v = rounded(value);
    const bool below = m_centerValue > v;
    const double extreme = below ? m_minimumValue : m_maximumValue;
    const double lo = m_logarithmic ? 1 : 0;
    const double hi = m_logarithmic ? 10 : 1;
    double x = (v - m_centerValue) / (extreme - m_centerValue) * (hi - lo) + lo;
    if (m_logarithmic)
        x = std::log10(x);
    return below ? -x : x;
}

double KRCCenteredSlider::doubleValue() const
{
    const double n = Slider::doubleValue();
    return virtualFromNormalized(std::fabs(n), n >= 0 ? m_maximumValue : m_minimumValue);
}

void KRCCenteredSlider::setDoubleValue(double value)
{
    const double v = value > m_maximumValue ? m_maximumValue : std::max(value, m_minimumValue);
    Slider::setDoubleValue(normalizedFromVirtual(v));
}

QString KRCCenteredSlider::stringValue() const
{
    return Number::fromDouble(doubleValue())->description();
}

void KRCCenteredSlider::setStringValue(const QString& value)
{
    setDoubleValue(value.toDouble());
}
