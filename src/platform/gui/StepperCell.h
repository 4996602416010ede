#pragma once

#include "Cell.h"

/// The cell of a stepper: two arrows that move a value by the increment between a minimum and a
/// maximum, wrapping round at the ends when `valueWraps` and stopping there otherwise.
///
/// A press on the upper half (the top of the control, flipped or not) steps up, on the lower
/// half down, at once; with `autorepeat` it steps again on each periodic event while the mouse
/// stays in that half, until it goes up. Each step sends the action. The defaults are the
/// toolkit's: 0 to 59 by 1, wrapping, repeating.
class StepperCell : public ActionCell {
    TV_OBJECT(StepperCell)
public:
    static Ref<StepperCell> create();
    StepperCell();

    Ref<Object> copy() const override;

    double minValue() const noexcept { return m_minValue; }
    void setMinValue(double value) { m_minValue = value; }
    double maxValue() const noexcept { return m_maxValue; }
    void setMaxValue(double value) { m_maxValue = value; }
    double increment() const noexcept { return m_increment; }
    void setIncrement(double increment) { m_increment = increment; }
    bool valueWraps() const noexcept { return m_valueWraps; }
    void setValueWraps(bool wraps) { m_valueWraps = wraps; }
    bool autorepeat() const noexcept { return m_autorepeat; }
    void setAutorepeat(bool repeats) { m_autorepeat = repeats; }

    void setDoubleValue(double value) override;
    void setFloatValue(float value) override { setDoubleValue(value); }
    void setIntValue(int value) override { setDoubleValue(value); }

    /// Moves the value one increment up (or down), wrapping or stopping at the ends.
    virtual void stepValue(bool up);
    /// Whether the point (the view's coordinates) lies on the up arrow of the frame.
    bool pointIsOnUpArrow(Point point, const Rect& cellFrame, View* controlView) const;

    bool trackMouse(Event* event, const Rect& cellFrame, View* controlView, bool untilMouseUp) override;
    void setNextState() override {}
    void getPeriodicDelay(float* delay, float* interval) const override;
    Size cellSizeForBounds(const Rect& bounds) const override;
    void drawWithFrame(const Rect& cellFrame, View* controlView) override;

    // Accessibility: an incrementor with its value and range, whose increment and decrement
    // step as its arrows do and send the action.
    QStringList accessibilityAttributeNames() override;
    Ref<Object> accessibilityAttributeValue(const QString& attribute) override;
    QStringList accessibilityActionNames() override;
    void accessibilityPerformAction(const QString& action) override;

protected:
    StepperCell(const StepperCell& other);
    ~StepperCell() override = default;

private:
    double m_minValue = 0;
    double m_maxValue = 59;
    double m_increment = 1;
    bool m_valueWraps = true;
    bool m_autorepeat = true;
    int m_pressedArrow = 0; // 1 up, -1 down, 0 none
};
