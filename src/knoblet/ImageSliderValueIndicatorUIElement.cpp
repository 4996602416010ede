#include "ImageSliderValueIndicatorUIElement.h"

#include "ImageSlider.h"
#include "Number.h"
#include "String.h"

TV_DEFINE_CLASS(ImageSliderValueIndicatorUIElement, Object)

ImageSliderValueIndicatorUIElement::ImageSliderValueIndicatorUIElement(ImageSlider* parent)
    : m_parent(Ref<ImageSlider>::retain(parent))
{
}

ImageSliderValueIndicatorUIElement::~ImageSliderValueIndicatorUIElement() = default;

Ref<ImageSliderValueIndicatorUIElement> ImageSliderValueIndicatorUIElement::elementWithParent(ImageSlider* parent)
{
    return Ref<ImageSliderValueIndicatorUIElement>::adopt(new ImageSliderValueIndicatorUIElement(parent));
}

bool ImageSliderValueIndicatorUIElement::isEqual(const Object* other) const
{
    const auto* element = dynamic_cast<const ImageSliderValueIndicatorUIElement*>(other);
    if (!element)
        return false;
    return m_parent.get() == element->m_parent.get() || (m_parent && m_parent->isEqual(element->m_parent.get()));
}

std::size_t ImageSliderValueIndicatorUIElement::hash() const
{
    return m_parent ? m_parent->hash() : 0;
}

QStringList ImageSliderValueIndicatorUIElement::accessibilityAttributeNames()
{
    static const QStringList names = {AccessibilityAttribute::Role,   AccessibilityAttribute::RoleDescription,
                                      AccessibilityAttribute::Parent, AccessibilityAttribute::Window,
                                      AccessibilityAttribute::TopLevelUIElement, AccessibilityAttribute::Position,
                                      AccessibilityAttribute::Size,   AccessibilityAttribute::Focused,
                                      AccessibilityAttribute::Value};
    return names;
}

Ref<Object> ImageSliderValueIndicatorUIElement::accessibilityAttributeValue(const QString& attribute)
{
    ImageSlider* slider = m_parent.get();
    if (!slider)
        return nullptr;
    if (attribute == AccessibilityAttribute::Role)
        return String::make(AccessibilityRole::ValueIndicator);
    if (attribute == AccessibilityAttribute::RoleDescription)
        return String::make(accessibilityRoleDescription(AccessibilityRole::ValueIndicator));
    if (attribute == AccessibilityAttribute::Parent)
        return Ref<Object>::retain(slider);
    if (attribute == AccessibilityAttribute::Window || attribute == AccessibilityAttribute::TopLevelUIElement)
        return slider->accessibilityAttributeValue(attribute);
    if (attribute == AccessibilityAttribute::Position)
        return accessibilityPositionValue(accessibilityScreenRectForView(slider, slider->knobRect()));
    if (attribute == AccessibilityAttribute::Size)
        return accessibilitySizeValue(accessibilityScreenRectForView(slider, slider->knobRect()));
    if (attribute == AccessibilityAttribute::Focused)
        return Number::fromBool(false);
    if (attribute == AccessibilityAttribute::Value)
        return Number::fromFloat(slider->floatValue());
    return nullptr;
}

bool ImageSliderValueIndicatorUIElement::accessibilityIsAttributeSettable(const QString& attribute)
{
    return attribute == AccessibilityAttribute::Value;
}

void ImageSliderValueIndicatorUIElement::accessibilitySetValue(Object* value, const QString& attribute)
{
    auto* number = dynamic_cast<Number*>(value);
    if (attribute == AccessibilityAttribute::Value && number && m_parent)
        m_parent->setCurrentValue(number->floatValue());
}
