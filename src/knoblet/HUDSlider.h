#pragma once

#include "ImageSlider.h"

#include <QString>

class TextField;

/// The dark heads-up slider: fixed track and knob pictures (a square or a round knob), a range of
/// −1 to 1, a value that snaps to 0 near zero and a text field that shows it through a format.
class HUDSlider : public ImageSlider {
    TV_OBJECT(HUDSlider)
public:
    static Ref<HUDSlider> create(const Rect& frame);
    explicit HUDSlider(const Rect& frame);

    void setTextField(TextField* field);
    TextField* textField() const noexcept { return m_textField.get(); }
    void setRounded(bool rounded);
    bool isRounded() const noexcept { return m_rounded; }
    /// The numbers shown at the minimum and the maximum and the format (one floating-point
    /// argument) that shows them.
    void setMinLabel(float minLabel, float maxLabel, const QString& formatString);

    /// A value of magnitude below 0.001 becomes 0; then the value is set and the text follows.
    void setCurrentValue(float value) override;
    /// Sets the value without the snap to 0, shows it, redraws at once and, when asked, sends the
    /// main action.
    void setSliderValue(float value, bool sendAction);
    /// Takes the value unless it lies within a float's epsilon of the middle of the range.
    virtual void loadValue(float value);
    /// The middle of the range.
    void resetValue();
    void leftButtonClicked(Object* sender);
    void rightButtonClicked(Object* sender);

    QStringList accessibilityAttributeNames() override;
    Ref<Object> accessibilityAttributeValue(const QString& attribute) override;

protected:
    ~HUDSlider() override = default;
    void showValue(float value);
    float trackImageShift() const override { return m_trackRect.origin.x; }
    void stepBy(float fraction);

    Ref<TextField> m_textField;
    float m_minLabelValue = 0;
    float m_maxLabelValue = 0;
    QString m_formatString;
    bool m_rounded = false;
};
