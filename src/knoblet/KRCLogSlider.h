#pragma once

#include "Slider.h"

/// A slider whose position is the decimal logarithm of its value, for quantities that span
/// several orders of magnitude: the base slider holds positions, the value of position p is 10^p.
/// A value at or below 0 has no position; it puts the slider at its minimum.
class KRCLogSlider : public Slider {
    TV_OBJECT(KRCLogSlider)
public:
    static Ref<KRCLogSlider> create(const Rect& frame);
    explicit KRCLogSlider(const Rect& frame) : Slider(frame) {}

    double minValue() const override;
    void setMinValue(double value) override;
    double maxValue() const override;
    void setMaxValue(double value) override;
    double doubleValue() const override;
    void setDoubleValue(double value) override;
    float floatValue() const override { return float(doubleValue()); }
    void setFloatValue(float value) override { setDoubleValue(value); }
    int intValue() const override { return int(doubleValue()); }
    void setIntValue(int value) override { setDoubleValue(value); }
    QString stringValue() const override;
    void setStringValue(const QString& value) override;

    /// The base slider's position for the value, and back.
    static double expValueFromValue(double value);
    static double valueFromExpValue(double position);

protected:
    ~KRCLogSlider() override = default;
};
