#pragma once

#include "View.h"

/// The progress bar of the frame's progress panels: indeterminate (and animating) while idle,
/// a value from 0 to 100 once values arrive.
class KRAppProgressIndicator : public View {
    TV_OBJECT(KRAppProgressIndicator)
public:
    static Ref<KRAppProgressIndicator> create(const Rect& frame);
    explicit KRAppProgressIndicator(const Rect& frame);

    bool isIndeterminate() const noexcept { return m_indeterminate; }
    void setIndeterminate(bool indeterminate);
    double doubleValue() const noexcept { return m_value; }
    /// Clamped to 0…100.
    void setDoubleValue(double value);
    bool isAnimating() const noexcept { return m_animating; }
    void startAnimation() { m_animating = true; }
    void stopAnimation() { m_animating = false; }

    void drawRect(const Rect& dirtyRect) override;

protected:
    ~KRAppProgressIndicator() override;

private:
    bool m_indeterminate = true;
    bool m_animating = false;
    double m_value = 0;
};
