#pragma once

#include "Control.h"
#include "WeakRef.h"

class Image;

/// A horizontal range control with a left and a right thumb on one track, drawn from pictures.
/// Type 0 has a black and a white thumb centred on their values over a dashed track; type 1 has
/// start and end thumbs that sit outside their values (the start thumb's right edge and the end
/// thumb's left edge mark them), with pressed and disabled looks. It sends its action while a
/// thumb moves and its mouse-down and mouse-up actions around a drag; each thumb is an
/// accessibility element of its own (`SliderValueIndicatorUIElement`).
///
/// An empty range (minimum not below maximum) or a track without width puts both thumbs at the
/// track's start, and the mouse then moves no value.
///
/// Main thread only.
class HUDDoubleSlider : public Control {
    TV_OBJECT(HUDDoubleSlider)
public:
    static Ref<HUDDoubleSlider> create(const Rect& frame);
    explicit HUDDoubleSlider(const Rect& frame);

    int type() const noexcept { return m_type; }
    /// 0 or 1; loads that type's pictures on first use and lays the track out for the frame.
    void setType(int type);
    void setMinValue(float value) { m_minValue = value; }
    void setMaxValue(float value) { m_maxValue = value; }
    float minValue() const noexcept { return m_minValue; }
    float maxValue() const noexcept { return m_maxValue; }
    /// Clamp to the range, store and move that thumb.
    void setCurrentLeftValue(float value);
    void setCurrentRightValue(float value);
    float leftFloatValue() const noexcept { return m_currentLeftValue; }
    float rightFloatValue() const noexcept { return m_currentRightValue; }
    float floatValue() const override { return m_currentRightValue; }
    /// Left to the minimum, right to the maximum.
    void resetValues();

    void setAction(Selector action) override { m_action = action; }
    Selector action() const override { return m_action; }
    void setMouseDownAction(Selector action) { m_downAction = action; }
    void setMouseUpAction(Selector action) { m_upAction = action; }
    void setTarget(Object* target) override;
    Object* target() const override;

    Image* background() const noexcept { return m_background.get(); }
    void setBackground(Image* image);
    Rect trackRect() const noexcept { return m_trackRect; }
    void setTrackRect(const Rect& rect) { m_trackRect = rect; }
    Rect leftKnobRect() const noexcept { return m_leftKnobRect; }
    Rect rightKnobRect() const noexcept { return m_rightKnobRect; }
    float knobYOffset() const;
    float leftValueOffset() const;
    float rightValueOffset() const;

    bool isChanging() const noexcept { return m_isChanging; }
    bool isChangingLeft() const noexcept { return m_isChangingLeft; }

    /// Redisplays at once, then sends the action to the target.
    void sendAction();

    float knobOriginForValue(float value, bool leftKnob) const;
    float valueForKnobOrigin(float x, bool leftKnob) const;
    float trackPointForValue(float value) const;
    float valueForTrackPoint(float x) const;
    /// Which thumb a press at the point takes: the one under it, else the nearer one (a tie goes
    /// to the right thumb).
    bool pressChoosesLeftThumb(Point point) const;

    /// Hooks of the panels that hold the slider; nothing happens in them.
    void parentViewWillResize() {}
    void parentViewDidResize() {}
    void leftButtonClicked(Object*) {}
    void rightButtonClicked(Object*) {}

    void drawRect(const Rect& dirtyRect) override;
    void mouseDown(Event* event) override;
    bool acceptsFirstMouse(Event* event) override;
    bool isOpaque() const override { return false; }
    bool isContinuous() const override { return true; }

    QStringList accessibilityAttributeNames() override;
    Ref<Object> accessibilityAttributeValue(const QString& attribute) override;
    bool accessibilityIsAttributeSettable(const QString& attribute) override;
    bool accessibilityIsIgnored() override { return false; }
    Ref<Object> accessibilityHitTest(Point point) override;
    Ref<Object> accessibilityFocusedUIElement() override;

protected:
    ~HUDDoubleSlider() override;

private:
    friend class SliderValueIndicatorUIElement;
    bool rangeIsEmpty() const;
    void updateLeftKnobRect();
    void updateRightKnobRect();
    void adjustValueByMovingKnob(float x);
    void setThumbValue(bool left, float value);
    void sendToTarget(Selector action);

    Ref<Image> m_background;
    Rect m_trackRect;
    Rect m_rightKnobRect;
    Rect m_leftKnobRect;
    float m_currentRightValue = 0;
    float m_currentLeftValue = 0;
    float m_minValue = 0;
    float m_maxValue = 0;
    Selector m_action;
    WeakRef<Object> m_target;
    int m_type = 0;
    bool m_isChanging = false;
    bool m_isChangingLeft = false;
    Selector m_downAction;
    Selector m_upAction;
};
