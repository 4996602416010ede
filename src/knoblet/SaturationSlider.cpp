#include "SaturationSlider.h"

#include "Format.h"
#include "TextField.h"

#include <cmath>
#include <cstdint>

TV_DEFINE_CLASS(SaturationSlider, HUDSlider)

Ref<SaturationSlider> SaturationSlider::create(const Rect& frame)
{
    return Ref<SaturationSlider>::adopt(new SaturationSlider(frame));
}

void SaturationSlider::setCurrentValue(float value)
{
    HUDSlider::setCurrentValue(value);
    const float s = (floatValue() + 1) * 0.5f;
    if (!m_textField)
        return;
    if (s > 0)
        m_textField->setStringValue(formatted(m_formatString, std::int32_t(s * 100)));
    else if (s == 0)
        m_textField->setStringValue(QStringLiteral("0"));
}

void SaturationSlider::loadValue(float value)
{
    const float middle = std::fabs(m_minValue + m_maxValue) / 2;
    if (std::fabs(std::fabs(value) - middle) <= 0.001f)
        return;
    setCurrentValue(value);
    display();
    sendToTarget(m_action);
}
