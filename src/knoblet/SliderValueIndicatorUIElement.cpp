#include "SliderValueIndicatorUIElement.h"

#include "HUDDoubleSlider.h"
#include "KRControlBundle.h"
#include "Number.h"
#include "String.h"
#include "Window.h"

#include <algorithm>

TV_DEFINE_CLASS(SliderValueIndicatorUIElement, Object)

SliderValueIndicatorUIElement::SliderValueIndicatorUIElement(const QString& description, HUDDoubleSlider* parent)
    : m_description(description)
    , m_parent(Ref<HUDDoubleSlider>::retain(parent))
{
}

SliderValueIndicatorUIElement::~SliderValueIndicatorUIElement() = default;

Ref<SliderValueIndicatorUIElement> SliderValueIndicatorUIElement::elementWithDescription(const QString& description,
                                                                                       HUDDoubleSlider* parent)
{
    return Ref<SliderValueIndicatorUIElement>::adopt(new SliderValueIndicatorUIElement(description, parent));
}

bool SliderValueIndicatorUIElement::isLeftThumb() const
{
    return m_description == KRCLocalizedString(QStringLiteral("start"));
}

bool SliderValueIndicatorUIElement::isEqual(const Object* other) const
{
    const auto* element = dynamic_cast<const SliderValueIndicatorUIElement*>(other);
    if (!element)
        return false;
    const bool sameParent = m_parent.get() == element->m_parent.get()
        || (m_parent && element->m_parent && m_parent->isEqual(element->m_parent.get()));
    return element->m_description == m_description && sameParent;
}

std::size_t SliderValueIndicatorUIElement::hash() const
{
    return qHash(m_description) + (m_parent ? m_parent->hash() : 0);
}

QStringList SliderValueIndicatorUIElement::accessibilityAttributeNames()
{
    static const QStringList names = {
        AccessibilityAttribute::Role,     AccessibilityAttribute::RoleDescription, AccessibilityAttribute::Parent,
        AccessibilityAttribute::Window,   AccessibilityAttribute::TopLevelUIElement, AccessibilityAttribute::Position,
        AccessibilityAttribute::Size,     AccessibilityAttribute::Focused,       AccessibilityAttribute::Enabled,
        AccessibilityAttribute::Description, AccessibilityAttribute::Value,      AccessibilityAttribute::ValueDescription,
    };
    return names;
}

Ref<Object> SliderValueIndicatorUIElement::accessibilityAttributeValue(const QString& attribute)
{
    HUDDoubleSlider* slider = m_parent.get();
    if (!slider)
        return nullptr;
    const bool left = isLeftThumb();
    const Rect thumb = left ? slider->leftKnobRect() : slider->rightKnobRect();
    if (attribute == AccessibilityAttribute::Role)
        return String::make(AccessibilityRole::ValueIndicator);
    if (attribute == AccessibilityAttribute::RoleDescription)
        return String::make(accessibilityRoleDescription(AccessibilityRole::ValueIndicator));
    if (attribute == AccessibilityAttribute::Parent)
        return accessibilityUnignoredAncestor(slider);
    if (attribute == AccessibilityAttribute::Window || attribute == AccessibilityAttribute::TopLevelUIElement)
        return slider->accessibilityAttributeValue(attribute);
    if (attribute == AccessibilityAttribute::Position)
        return accessibilityPositionValue(accessibilityScreenRectForView(slider, thumb));
    if (attribute == AccessibilityAttribute::Size)
        return accessibilitySizeValue(accessibilityScreenRectForView(slider, thumb));
    if (attribute == AccessibilityAttribute::Focused || attribute == AccessibilityAttribute::Enabled)
        return Number::fromBool(false);
    if (attribute == AccessibilityAttribute::Description)
        return String::make(m_description);
    if (attribute == AccessibilityAttribute::Value)
        return Number::fromFloat(left ? slider->leftFloatValue() : slider->rightFloatValue());
    return nullptr;
}

bool SliderValueIndicatorUIElement::accessibilityIsAttributeSettable(const QString& attribute)
{
    return attribute == AccessibilityAttribute::Value;
}

void SliderValueIndicatorUIElement::accessibilitySetValue(Object* value, const QString& attribute)
{
    HUDDoubleSlider* slider = m_parent.get();
    auto* number = dynamic_cast<Number*>(value);
    if (attribute != AccessibilityAttribute::Value) {
        Accessibility::accessibilitySetValue(value, attribute);
        return;
    }
    if (!slider || !number)
        return;
    slider->setThumbValue(isLeftThumb(), number->floatValue());
    slider->sendAction();
}

QStringList SliderValueIndicatorUIElement::accessibilityActionNames()
{
    static const QStringList names = {AccessibilityAction::Increment, AccessibilityAction::Decrement};
    return names;
}

QString SliderValueIndicatorUIElement::accessibilityActionDescription(const QString& action)
{
    return ::accessibilityActionDescription(action);
}

void SliderValueIndicatorUIElement::accessibilityPerformAction(const QString& action)
{
    HUDDoubleSlider* slider = m_parent.get();
    if (!slider)
        return;
    const float step = (slider->maxValue() - slider->minValue()) / 20;
    const float leftValue = slider->leftFloatValue();
    const float rightValue = slider->rightFloatValue();
    const bool left = isLeftThumb();
    float value;
    if (action == AccessibilityAction::Increment)
        value = left ? std::min(leftValue + step, rightValue) : std::min(rightValue + step, slider->maxValue());
    else if (action == AccessibilityAction::Decrement)
        value = left ? std::max(leftValue - step, slider->minValue()) : std::max(rightValue - step, leftValue);
    else
        return;
    slider->setThumbValue(left, value);
    slider->sendAction();
}

Ref<Object> SliderValueIndicatorUIElement::accessibilityHitTest(Point)
{
    return accessibilityUnignoredAncestor(this);
}

Ref<Object> SliderValueIndicatorUIElement::accessibilityFocusedUIElement()
{
    return accessibilityUnignoredAncestor(this);
}
