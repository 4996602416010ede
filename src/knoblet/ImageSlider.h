#pragma once

#include "Control.h"
#include "WeakRef.h"

class Image;

/// A horizontal slider drawn from two pictures, a track and a knob, with a value between a minimum
/// and a maximum, a main action and separate actions when the mouse goes down and up. Its knob is
/// an accessibility element of its own (`ImageSliderValueIndicatorUIElement`).
///
/// Main thread only.
class ImageSlider : public Control {
    TV_OBJECT(ImageSlider)
public:
    static Ref<ImageSlider> create(const Rect& frame);
    /// Value 50 in 0 to 100, continuous, no pictures and no actions.
    explicit ImageSlider(const Rect& frame);

    Image* background() const noexcept { return m_background.get(); }
    void setBackground(Image* image);
    Image* knob() const noexcept { return m_knob.get(); }
    /// Keeps the knob picture; the knob's bounds become its size.
    void setKnob(Image* image);
    Rect trackRect() const noexcept { return m_trackRect; }
    void setTrackRect(const Rect& rect) { m_trackRect = rect; }
    void setMinValue(float value) { m_minValue = value; }
    void setMaxValue(float value) { m_maxValue = value; }
    float minValue() const noexcept { return m_minValue; }
    float maxValue() const noexcept { return m_maxValue; }
    /// Clamps the value, moves the knob and redraws.
    virtual void setCurrentValue(float value);
    float floatValue() const override { return m_currentValue; }

    void setAction(Selector action) override { m_action = action; }
    Selector action() const override { return m_action; }
    void setMouseDownAction(Selector action) { m_downAction = action; }
    void setMouseUpAction(Selector action) { m_upAction = action; }
    void setTarget(Object* target) override;
    Object* target() const override;
    void setIsContinuous(bool continuous) { m_isContinuous = continuous; }
    bool isContinuous() const override { return m_isContinuous; }
    void setWholeNumbersOnly(bool flag) { m_wholeNumbersOnly = flag; }
    void setKnobOffset(float offset) { m_knobOffset = offset; }
    bool isChanging() const noexcept { return m_isChanging; }
    Rect knobRect() const noexcept { return m_knobRect; }

    float trackPointForValue(float value) const;
    float valueForTrackPoint(float x) const;
    /// Sets the value of the position, redraws and sends the main action when continuous.
    void adjustValueByMovingKnob(float x);
    void parentViewWillResize() {}
    void parentViewDidResize() {}

    void drawRect(const Rect& dirtyRect) override;
    void mouseDown(Event* event) override;
    bool isOpaque() const override { return false; }
    bool acceptsFirstMouse(Event*) override { return true; }

    QStringList accessibilityAttributeNames() override;
    Ref<Object> accessibilityAttributeValue(const QString& attribute) override;
    bool accessibilityIsAttributeSettable(const QString& attribute) override;
    void accessibilitySetValue(Object* value, const QString& attribute) override;
    QStringList accessibilityActionNames() override;
    QString accessibilityActionDescription(const QString& action) override;
    void accessibilityPerformAction(const QString& action) override;
    bool accessibilityIsIgnored() override { return false; }
    Ref<Object> accessibilityHitTest(Point point) override;
    Ref<Object> accessibilityFocusedUIElement() override;

protected:
    ~ImageSlider() override;
    void sendToTarget(Selector action);
    /// The x at which the track picture is drawn from (the heads-up slider shifts it).
    virtual float trackImageShift() const { return 0; }

    Ref<Image> m_background;
    Ref<Image> m_knob;
    Rect m_trackRect;
    Rect m_knobBounds;
    Rect m_knobRect;
    float m_currentValue = 50;
    float m_minValue = 0;
    float m_maxValue = 100;
    Selector m_action;
    Selector m_downAction;
    Selector m_upAction;
    WeakRef<Object> m_target;
    bool m_isChanging = false;
    bool m_isContinuous = true;
    bool m_wholeNumbersOnly = false;
    float m_knobOffset = 0;
};
