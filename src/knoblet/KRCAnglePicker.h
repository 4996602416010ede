#pragma once

#include "Control.h"
#include "WeakRef.h"

class Dictionary;
class Image;

/// The round dial on which the user sets an angle by dragging a dimple around a knob. Its value
/// is the angle in degrees, `angle` the same in radians (counter-clockwise from the positive x
/// axis); holding shift snaps to 45° steps. Assistive software sees a slider from 0 to 360.
///
/// Main thread only.
class KRCAnglePicker : public Control {
    TV_OBJECT(KRCAnglePicker)
public:
    static constexpr double kSnapStep = 0.7853981633974483; // 45° in radians
    static constexpr double kFullTurn = 6.283185307179586;

    static Ref<KRCAnglePicker> create(const Rect& frame);
    explicit KRCAnglePicker(const Rect& frame);

    float angle() const noexcept { return m_angle; }
    void setAngle(float radians);
    double angleInDegrees() const;
    void setAngleInDegrees(double degrees);
    float floatValue() const override { return float(angleInDegrees()); }
    void setFloatValue(float degrees) override { setAngleInDegrees(degrees); }
    double doubleValue() const override { return angleInDegrees(); }
    void setDoubleValue(double degrees) override { setAngleInDegrees(degrees); }
    /// Whole degrees, halves to even.
    int intValue() const override;
    void setIntValue(int degrees) override;
    QString stringValue() const override;

    Object* target() const override;
    void setTarget(Object* target) override;
    Selector action() const override { return m_action; }
    void setAction(Selector action) override { m_action = action; }
    bool isContinuous() const override { return m_continuous; }
    void setContinous(bool continuous) { m_continuous = continuous; }

    /// The angle at the press plus `delta`, kept within a turn, snapped to 45° when asked.
    void incrementAngle(float delta, bool constrain);
    /// The angle from the whole degrees; enabled unless everything is locked or nothing can change.
    void updateFromMixedStatus(const Dictionary* status, float degrees);
    /// The turn from p1 to p2 around the dial's centre, in [0, 2π).
    float computeAngle(Point from, Point to) const;
    Point knobCenter() const noexcept { return m_knobCenter; }
    /// Where the dimple is drawn, its lower-left corner.
    Point dimpleOrigin() const;
    bool isDragging() const noexcept { return m_dragging; }
    int sequencePosition() const noexcept { return m_sequencePos; }

    bool isFlipped() const override { return false; }
    bool acceptsFirstMouse(Event*) override { return true; }
    void drawRect(const Rect& dirtyRect) override;
    void mouseDown(Event* event) override;
    void mouseDragged(Event* event) override;
    void mouseUp(Event* event) override;

    QStringList accessibilityAttributeNames() override;
    Ref<Object> accessibilityAttributeValue(const QString& attribute) override;
    bool accessibilityIsAttributeSettable(const QString& attribute) override;
    void accessibilitySetValue(Object* value, const QString& attribute) override;
    QStringList accessibilityActionNames() override;
    QString accessibilityActionDescription(const QString& action) override;
    void accessibilityPerformAction(const QString& action) override;
    bool accessibilityIsIgnored() override { return false; }
    Ref<Object> accessibilityHitTest(Point) override { return Ref<Object>::retain(this); }

protected:
    ~KRCAnglePicker() override;

private:
    void sendPickerAction();
    Point localPoint(Event* event) const;

    WeakRef<Object> m_target;
    Selector m_action;
    bool m_continuous = true;
    Ref<Image> m_selectedKnobImages[4];
    Ref<Image> m_selectedDimpleImages[4];
    Ref<Image> m_graphiteSelectedKnobImages[4];
    Ref<Image> m_graphiteSelectedDimpleImages[4];
    Ref<Image> m_disabledKnob, m_disabledDimple;
    Ref<Image> m_normalKnob, m_normalDimple;
    int m_sequencePos = 0;
    bool m_dragging = false;
    float m_angle = 0;
    float m_originalAngle = 0;
    Point m_originalEventLoc;
    Point m_knobCenter;
};
