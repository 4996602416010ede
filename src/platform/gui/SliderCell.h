#pragma once

#include "Cell.h"

/// Where a slider's tick marks stand; the numbers are the system's (below and right share 0).
enum class TickMarkPosition { Below = 0, Above = 1, Left = 1, Right = 0 };

/// The cell of a slider: a value between a minimum and a maximum shown as a knob on a bar.
///
/// Geometry, in the control's coordinates: the track is the cell's frame; the knob is
/// `knobThickness` long along the track and as thick as the frame across it (at most its
/// thickness), its position the value's fraction of the range along the track less the knob's
/// length. A vertical slider (taller than wide) has its minimum at the bottom, flipped or not.
/// The bar is 4 units thick, centred across the track, inset 2 from its ends.
///
/// Tracking follows the mouse until it goes up, wherever it goes: a press on the knob drags it
/// by the point where it was taken, a press beside it moves the knob's centre there first. The
/// value set is clamped to the range and, with `allowsTickMarkValuesOnly`, moved to the nearest
/// tick mark. A slider cell is continuous unless told otherwise.
///
/// Drawing is `drawBarInside` then `drawKnob`; subclasses that draw pictures override either.
class SliderCell : public ActionCell {
    TV_OBJECT(SliderCell)
public:
    static Ref<SliderCell> create();
    SliderCell();

    Ref<Object> copy() const override;

    double minValue() const noexcept { return m_minValue; }
    void setMinValue(double value) { m_minValue = value; }
    double maxValue() const noexcept { return m_maxValue; }
    void setMaxValue(double value) { m_maxValue = value; }
    double altIncrementValue() const noexcept { return m_altIncrementValue; }
    void setAltIncrementValue(double value) { m_altIncrementValue = value; }
    /// The knob's length along the track: by the control size unless set.
    float knobThickness() const;
    void setKnobThickness(float thickness) { m_knobThickness = thickness; }

    // Values: numbers kept within the range.
    double doubleValue() const override;
    void setDoubleValue(double value) override;
    float floatValue() const override { return float(doubleValue()); }
    void setFloatValue(float value) override { setDoubleValue(value); }
    int intValue() const override { return int(doubleValue()); }
    void setIntValue(int value) override { setDoubleValue(value); }
    void setStringValue(const QString& value) override;
    void setObjectValue(Object* value) override;

    // Tick marks.
    int numberOfTickMarks() const noexcept { return m_numberOfTickMarks; }
    void setNumberOfTickMarks(int count) { m_numberOfTickMarks = count < 0 ? 0 : count; }
    TickMarkPosition tickMarkPosition() const noexcept { return m_tickMarkPosition; }
    void setTickMarkPosition(TickMarkPosition position) { m_tickMarkPosition = position; }
    bool allowsTickMarkValuesOnly() const noexcept { return m_tickMarkValuesOnly; }
    void setAllowsTickMarkValuesOnly(bool only) { m_tickMarkValuesOnly = only; }
    /// The value of tick mark `index`: the minimum for the first, the maximum for the last.
    double tickMarkValueAtIndex(int index) const;
    /// The tick mark value nearest the value; the value itself without tick marks.
    double closestTickMarkValueToValue(double value) const;

    /// Whether the slider runs vertically: its control's frame (or, before one, the last frame
    /// drawn or tracked) is taller than wide.
    bool isVertical() const;
    /// The track, the bar and the knob for the cell's frame and the drawing's flippedness.
    Rect trackRect() const noexcept { return m_trackRect; }
    virtual Rect barRectFlipped(bool flipped) const;
    virtual Rect knobRectFlipped(bool flipped) const;
    /// The value the knob stands for when its centre lies at the point.
    double valueForPoint(Point point, bool flipped) const;

    // Drawing.
    void drawWithFrame(const Rect& cellFrame, View* controlView) override;
    void drawInteriorWithFrame(const Rect& cellFrame, View* controlView) override;
    /// The bar in the rectangle (of the control's coordinates, flipped as said).
    virtual void drawBarInside(const Rect& rect, bool flipped);
    /// The knob in the rectangle.
    virtual void drawKnob(const Rect& knobRect);
    /// The knob where the value puts it.
    void drawKnob();

    // Tracking.
    bool prefersTrackingUntilMouseUp() const override { return true; }
    /// Takes the frame as the track first.
    bool trackMouse(Event* event, const Rect& cellFrame, View* controlView, bool untilMouseUp) override;
    bool startTrackingAt(Point startPoint, View* controlView) override;
    bool continueTracking(Point lastPoint, Point currentPoint, View* controlView) override;
    Size cellSizeForBounds(const Rect& bounds) const override;
    /// The state of a slider does not change with clicks.
    void setNextState() override {}

    // Accessibility: a slider with its value, range and orientation; clients may set the value
    // and increment or decrement it by a twentieth of the range, or to the next tick mark when
    // only tick mark values are allowed. Each change sends the action.
    QStringList accessibilityAttributeNames() override;
    Ref<Object> accessibilityAttributeValue(const QString& attribute) override;
    bool accessibilityIsAttributeSettable(const QString& attribute) override;
    void accessibilitySetValue(Object* value, const QString& attribute) override;
    QStringList accessibilityActionNames() override;
    void accessibilityPerformAction(const QString& action) override;

protected:
    SliderCell(const SliderCell& other);
    ~SliderCell() override = default;

private:
    void setTrackFrame(const Rect& frame, View* controlView);
    bool controlIsFlipped() const;
    void moveKnobTo(Point point, bool flipped);

    double m_minValue = 0;
    double m_maxValue = 1;
    double m_altIncrementValue = -1;
    float m_knobThickness = 0;
    int m_numberOfTickMarks = 0;
    TickMarkPosition m_tickMarkPosition = TickMarkPosition::Below;
    bool m_tickMarkValuesOnly = false;
    Rect m_trackRect;
    float m_grabOffset = 0; // where along the knob it was taken, from its centre
};
