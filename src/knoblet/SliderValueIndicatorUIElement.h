#pragma once

#include "Accessibility.h"
#include "Object.h"

#include <QString>

class HUDDoubleSlider;

/// One thumb of a `HUDDoubleSlider` as assistive software sees it: the left thumb when its
/// description is the localised "start", else the right one. Elements are made afresh whenever
/// they are asked for; two are equal when their descriptions and sliders are.
class SliderValueIndicatorUIElement : public Object, public Accessibility {
    TV_OBJECT(SliderValueIndicatorUIElement)
public:
    static Ref<SliderValueIndicatorUIElement> elementWithDescription(const QString& description, HUDDoubleSlider* parent);
    SliderValueIndicatorUIElement(const QString& description, HUDDoubleSlider* parent);

    bool isLeftThumb() const;
    HUDDoubleSlider* slider() const noexcept { return m_parent.get(); }

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;

    bool accessibilityIsIgnored() override { return false; }
    QStringList accessibilityAttributeNames() override;
    Ref<Object> accessibilityAttributeValue(const QString& attribute) override;
    bool accessibilityIsAttributeSettable(const QString& attribute) override;
    void accessibilitySetValue(Object* value, const QString& attribute) override;
    QStringList accessibilityActionNames() override;
    QString accessibilityActionDescription(const QString& action) override;
    void accessibilityPerformAction(const QString& action) override;
    Ref<Object> accessibilityHitTest(Point point) override;
    Ref<Object> accessibilityFocusedUIElement() override;

protected:
    ~SliderValueIndicatorUIElement() override;

private:
    QString m_description;
    Ref<HUDDoubleSlider> m_parent;
};
