#include "HUDSlider.h"

#include "Bundle.h"
#include "Format.h"
#include "Image.h"
#include "KRUImageAdditions.h"
#include "String.h"
#include "TextField.h"

#include <cmath>
#include <limits>

TV_DEFINE_CLASS(HUDSlider, ImageSlider)

namespace {

struct HUDSliderImages {
    Ref<Image> track, knob, alternateTrack, roundKnob;
};

// Shared by every heads-up slider, loaded on first need.
const HUDSliderImages& hudSliderImages()
{
    static const HUDSliderImages* images = [] {
        auto* set = new HUDSliderImages;
        const Ref<Bundle> bundle = Bundle::forClass(HUDSlider::staticClass());
        set->track = imageNamedInBundle(QStringLiteral("hud_slider-track"), bundle.get());
        set->knob = imageNamedInBundle(QStringLiteral("hud_slider-knob"), bundle.get());
        set->alternateTrack = imageNamedInBundle(QStringLiteral("hud_slider-track-alt"), bundle.get());
        set->roundKnob = imageNamedInBundle(QStringLiteral("hud_slider-knob-round"), bundle.get());
        return set;
    }();
    return *images;
}

} // namespace

HUDSlider::HUDSlider(const Rect& frame)
    : ImageSlider(frame)
{
    const HUDSliderImages& images = hudSliderImages();
    setBackground(images.track.get());
    setKnob(images.knob.get());
    const float trackWidth = images.track ? images.track->size().width : 0;
    const float knobHeight = images.knob ? images.knob->size().height : 0;
    m_trackRect = Rect::makeXYWH((frame.size.width - trackWidth) / 2, 0, trackWidth, knobHeight);
    m_minValue = -1;
    m_maxValue = 1;
    ImageSlider::setCurrentValue(0);
}

Ref<HUDSlider> HUDSlider::create(const Rect& frame)
{
    return Ref<HUDSlider>::adopt(new HUDSlider(frame));
}

void HUDSlider::setTextField(TextField* field)
{
    m_textField = Ref<TextField>::retain(field);
}

void HUDSlider::setRounded(bool rounded)
{
    if (rounded == m_rounded)
        return;
    m_rounded = rounded;
    const HUDSliderImages& images = hudSliderImages();
    setBackground((rounded ? images.alternateTrack : images.track).get());
    setKnob((rounded ? images.roundKnob : images.knob).get());
    setNeedsDisplay(true);
}

void HUDSlider::setMinLabel(float minLabel, float maxLabel, const QString& formatString)
{
    m_minLabelValue = minLabel;
    m_maxLabelValue = maxLabel;
    m_formatString = formatString;
}

void HUDSlider::showValue(float value)
{
    if (!m_textField)
        return;
    if (value == 0)
        m_textField->setStringValue(QStringLiteral("0"));
    else if (value > 0)
        m_textField->setStringValue(formatted(m_formatString, double(value / m_maxValue * m_maxLabelValue)));
    else
        m_textField->setStringValue(formatted(m_formatString, double(value / m_minValue * m_minLabelValue)));
}

void HUDSlider::setCurrentValue(float value)
{
    if (std::fabs(value) < 0.001f)
        value = 0;
    ImageSlider::setCurrentValue(value);
    showValue(floatValue());
}

void HUDSlider::setSliderValue(float value, bool sendAction)
{
    ImageSlider::setCurrentValue(value);
    showValue(value);
    display();
    if (sendAction)
        sendToTarget(m_action);
}

void HUDSlider::loadValue(float value)
{
    const float middle = std::fabs(m_minValue + m_maxValue) / 2;
    if (std::fabs(std::fabs(value) - middle) > std::numeric_limits<float>::epsilon())
        setSliderValue(value, true);
}

void HUDSlider::resetValue()
{
    setCurrentValue((m_minValue + m_maxValue) / 2);
}

void HUDSlider::stepBy(float fraction)
{
    setCurrentValue(floatValue() + fraction * (m_maxValue - m_minValue));
    display();
    sendToTarget(m_action);
    sendToTarget(m_upAction);
}

void HUDSlider::leftButtonClicked(Object*)
{
    stepBy(-0.005f);
}

void HUDSlider::rightButtonClicked(Object*)
{
    stepBy(0.005f);
}

QStringList HUDSlider::accessibilityAttributeNames()
{
    QStringList names = ImageSlider::accessibilityAttributeNames();
    if (!names.contains(AccessibilityAttribute::ValueDescription))
        names << AccessibilityAttribute::ValueDescription;
    return names;
}

Ref<Object> HUDSlider::accessibilityAttributeValue(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::ValueDescription)
        return String::make(formatted("%1.0f", double(floatValue())));
    return ImageSlider::accessibilityAttributeValue(attribute);
}
