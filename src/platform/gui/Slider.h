#pragma once

#include "Control.h"
#include "SliderCell.h"

/// A control of one slider cell. The range and the value are virtual so that a slider with
/// another scale (a logarithmic one) can translate them and still track through the cell.
class Slider : public Control {
    TV_OBJECT(Slider)
public:
    static Ref<Slider> create(const Rect& frame);
    explicit Slider(const Rect& frame);
    Slider(const Rect& frame, Ref<Cell> cell);

    SliderCell* sliderCell() const;

    virtual double minValue() const;
    virtual void setMinValue(double value);
    virtual double maxValue() const;
    virtual void setMaxValue(double value);
    double altIncrementValue() const;
    void setAltIncrementValue(double value);
    float knobThickness() const;
    int numberOfTickMarks() const;
    void setNumberOfTickMarks(int count);
    bool allowsTickMarkValuesOnly() const;
    void setAllowsTickMarkValuesOnly(bool only);
    double tickMarkValueAtIndex(int index) const;
    double closestTickMarkValueToValue(double value) const;
    bool isVertical() const;

    bool acceptsFirstMouse(Event* event) override { return true; }

protected:
    ~Slider() override = default;
};
