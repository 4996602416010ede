#pragma once

#include "Slider.h"

/// A slider with a neutral value in the middle of its track: left of the middle it runs from the
/// centre value down to the minimum, right of it up to the maximum, each half linearly or
/// logarithmically (10^|n| across the half), with optional rounding to a precision. The base
/// slider holds the position n from −1 through 0 to 1; its range is set where the slider is made.
class KRCCenteredSlider : public Slider {
    TV_OBJECT(KRCCenteredSlider)
public:
    static Ref<KRCCenteredSlider> create(const Rect& frame);
    /// No rounding (precision −∞), linear.
    explicit KRCCenteredSlider(const Rect& frame);

    double minValue() const override { return m_minimumValue; }
    void setMinValue(double value) override { m_minimumValue = value; }
    double centerValue() const noexcept { return m_centerValue; }
    void setCenterValue(double value) { m_centerValue = value; }
    double maxValue() const override { return m_maximumValue; }
    void setMaxValue(double value) override { m_maximumValue = value; }
    double precision() const noexcept { return m_precision; }
    /// −∞ or 0: no rounding.
    void setPrecision(double precision) { m_precision = precision; }
    bool logarithmic() const noexcept { return m_logarithmic; }
    void setLogarithmic(bool logarithmic) { m_logarithmic = logarithmic; }

    double doubleValue() const override;
    /// Clamps the value into the range and moves the position to it.
    void setDoubleValue(double value) override;
    float floatValue() const override { return float(doubleValue()); }
    void setFloatValue(float value) override { setDoubleValue(value); }
    int intValue() const override { return int(doubleValue()); }
    void setIntValue(int value) override { setDoubleValue(value); }
    QString stringValue() const override;
    void setStringValue(const QString& value) override;

    double virtualFromNormalized(double magnitude, double extremeVirtual) const;
    double normalizedFromVirtual(double value) const;

protected:
    ~KRCCenteredSlider() override = default;

private:
    double rounded(double value) const;

    double m_minimumValue = 0;
    double m_centerValue = 0;
    double m_maximumValue = 0;
    double m_precision;
    bool m_logarithmic = false;
};
