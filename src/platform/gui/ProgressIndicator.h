#pragma once

#include "Cell.h"
#include "View.h"

class Timer;

/// The look of a progress indicator; the numbers are the system's.
enum class ProgressIndicatorStyle { Bar = 0, Spinning = 1 };

/// A view that shows how far work has come: a bar filled to the value's fraction of the range,
/// or, while indeterminate, an animation that says only that work goes on.
///
/// Animation runs from `startAnimation` to `stopAnimation` on a repeating timer of the main run
/// loop in the common modes (so it goes on while the mouse is tracked or a modal panel runs),
/// every `animationDelay` seconds; each tick moves the animation on one step and redisplays.
/// `usesThreadedAnimation` is kept for callers; the ticks always come on the main thread, where
/// views draw. A stopped spinning indicator is hidden from drawing unless displayed when stopped.
class ProgressIndicator : public View {
    TV_OBJECT(ProgressIndicator)
public:
    static Ref<ProgressIndicator> create(const Rect& frame);
    explicit ProgressIndicator(const Rect& frame);

    double minValue() const noexcept { return m_minValue; }
    void setMinValue(double value);
    double maxValue() const noexcept { return m_maxValue; }
    void setMaxValue(double value);
    /// Kept within the range.
    double doubleValue() const noexcept { return m_value; }
    void setDoubleValue(double value);
    void incrementBy(double delta);

    bool isIndeterminate() const noexcept { return m_indeterminate; }
    void setIndeterminate(bool indeterminate);
    ProgressIndicatorStyle style() const noexcept { return m_style; }
    void setStyle(ProgressIndicatorStyle style);
    ControlSize controlSize() const noexcept { return m_controlSize; }
    void setControlSize(ControlSize size);
    bool isBezeled() const noexcept { return m_bezeled; }
    void setBezeled(bool bezeled);
    bool isDisplayedWhenStopped() const noexcept { return m_displayedWhenStopped; }
    void setDisplayedWhenStopped(bool displayed);
    bool usesThreadedAnimation() const noexcept { return m_threadedAnimation; }
    void setUsesThreadedAnimation(bool threaded) { m_threadedAnimation = threaded; }

    void startAnimation(Object* sender);
    void stopAnimation(Object* sender);
    bool isAnimating() const noexcept { return m_animating; }
    /// Moves the animation on one step and redisplays (what each tick does).
    void animate(Object* sender);
    /// The steps taken since the animation started.
    unsigned animationStep() const noexcept { return m_step; }
    double animationDelay() const noexcept { return m_animationDelay; }
    void setAnimationDelay(double seconds);
    /// Sets the height of a bar to the control size's (20, 12 or 10) or a spinner's square.
    void sizeToFit();

    void drawRect(const Rect& dirtyRect) override;
    bool isFlipped() const override { return true; }

    // Accessibility: a progress indicator, never ignored, with its value and range while it is
    // determinate.
    QStringList accessibilityAttributeNames() override;
    Ref<Object> accessibilityAttributeValue(const QString& attribute) override;
    bool accessibilityIsIgnored() override { return false; }

protected:
    ~ProgressIndicator() override;

private:
    void restartTimer();

    double m_minValue = 0;
    double m_maxValue = 100;
    double m_value = 0;
    bool m_indeterminate = true;
    bool m_bezeled = true;
    bool m_displayedWhenStopped = true;
    bool m_threadedAnimation = false;
    bool m_animating = false;
    unsigned m_step = 0;
    double m_animationDelay = 5.0 / 60.0;
    ProgressIndicatorStyle m_style = ProgressIndicatorStyle::Bar;
    ControlSize m_controlSize = ControlSize::Regular;
    Ref<Timer> m_timer;
};
