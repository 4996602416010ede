#pragma once

#include "Accessibility.h"
#include "Object.h"

class ImageSlider;

/// The knob of an `ImageSlider` as assistive software sees it; made afresh when asked for, equal
/// to another for the same slider.
class ImageSliderValueIndicatorUIElement : public Object, public Accessibility {
    TV_OBJECT(ImageSliderValueIndicatorUIElement)
public:
    static Ref<ImageSliderValueIndicatorUIElement> elementWithParent(ImageSlider* parent);
    explicit ImageSliderValueIndicatorUIElement(ImageSlider* parent);

    ImageSlider* slider() const noexcept { return m_parent.get(); }
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;

    bool accessibilityIsIgnored() override { return false; }
    QStringList accessibilityAttributeNames() override;
    Ref<Object> accessibilityAttributeValue(const QString& attribute) override;
    bool accessibilityIsAttributeSettable(const QString& attribute) override;
    void accessibilitySetValue(Object* value, const QString& attribute) override;
    QStringList accessibilityActionNames() override { return {}; }
    Ref<Object> accessibilityHitTest(Point) override { return Ref<Object>::retain(this); }
    Ref<Object> accessibilityFocusedUIElement() override { return Ref<Object>::retain(this); }

protected:
    ~ImageSliderValueIndicatorUIElement() override;

private:
    Ref<ImageSlider> m_parent;
};
