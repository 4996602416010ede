#pragma once

#include "Object.h"
#include "WeakRef.h"

#include <functional>

class Animation;
class Timer;

/// How an animation's progress turns into its value when no delegate gives the curve.
enum class AnimationCurve { EaseInOut = 0, EaseIn = 1, EaseOut = 2, Linear = 3 };

/// Whether `startAnimation` returns at once. The toolkit here changes windows on the main thread
/// only, so the threaded mode runs its frames on the main run loop as the plain non-blocking one
/// does.
enum class AnimationBlockingMode { Blocking = 0, Nonblocking = 1, NonblockingThreaded = 2 };

/// What an animation's delegate may answer. A delegate is any object; the animation finds this
/// side of it with a cast, and one without it answers as these defaults do.
class AnimationDelegate {
public:
    virtual ~AnimationDelegate() = default;
    virtual bool animationShouldStart(Animation* animation) { return true; }
    /// The animation was stopped before its end.
    virtual void animationDidStop(Animation* animation) {}
    /// The animation reached progress 1.
    virtual void animationDidEnd(Animation* animation) {}
    /// Whether `animationValueForProgress` replaces the animation's curve.
    virtual bool animationProvidesValueForProgress(Animation* animation) const { return false; }
    virtual float animationValueForProgress(Animation* animation, float progress) { return progress; }
};

/// A timed animation: a duration, a timing curve and a frame rate. While it runs, each frame sets
/// the progress (elapsed time over the duration, 0 to 1) through `setCurrentProgress`, which
/// subclasses override to apply it; `currentValue` is the progress through the curve (or the
/// delegate's hook). Frames come from a repeating timer on the main run loop in the common modes,
/// so they go on while the mouse is tracked or a modal run waits. Time is read from a clock that
/// tests replace (`setClockForTesting`).
///
/// Main thread only.
class Animation : public Object {
    TV_OBJECT(Animation)
public:
    static Ref<Animation> create(double duration, AnimationCurve curve);
    Animation(double duration, AnimationCurve curve);

    double duration() const noexcept { return m_duration; }
    /// Negative durations count as 0.
    void setDuration(double duration);
    AnimationCurve animationCurve() const noexcept { return m_curve; }
    void setAnimationCurve(AnimationCurve curve) { m_curve = curve; }
    float frameRate() const noexcept { return m_frameRate; }
    /// Frames a second; 0 or less (or NaN) goes back to the default of 60.
    void setFrameRate(float framesPerSecond);
    AnimationBlockingMode animationBlockingMode() const noexcept { return m_blockingMode; }
    void setAnimationBlockingMode(AnimationBlockingMode mode) { m_blockingMode = mode; }
    /// Not retained.
    Object* delegate() const;
    void setDelegate(Object* delegate);

    float currentProgress() const noexcept { return m_progress; }
    /// Sets the progress, clamped to 0 … 1. A running animation goes on from there.
    virtual void setCurrentProgress(float progress);
    /// The progress through the delegate's curve when it gives one, else the animation's own.
    virtual float currentValue() const;
    /// What `currentValue` would be at another progress (clamped to 0 … 1).
    float valueAtProgress(float progress) const;
    /// The value of a curve at a progress of 0 … 1.
    static float valueOfCurve(AnimationCurve curve, float progress);

    /// Starts from the current progress (from 0 when that is 1), unless the delegate refuses. A
    /// blocking animation runs the run loop in the event-tracking mode until it ends.
    virtual void startAnimation();
    /// Stops where it is and tells the delegate `animationDidStop`; nothing when not running.
    virtual void stopAnimation();
    bool isAnimating() const noexcept { return m_timer != nullptr; }
    /// Frames shown since the last start.
    unsigned frameCount() const noexcept { return m_frameCount; }

    /// A new animation with the same duration, curve, frame rate, blocking mode, progress and
    /// delegate, not running.
    Ref<Object> copy() const override;

    /// Seconds on a steady clock; tests put a clock of their own in place (null for the real one).
    static void setClockForTesting(std::function<double()> clock);
    static double now();

protected:
    ~Animation() override;
    /// Copies the settings of `other` into this new animation.
    void copySettingsFrom(const Animation& other);

private:
    void frame();
    void finish();
    AnimationDelegate* delegateSide() const;

    double m_duration;
    AnimationCurve m_curve;
    float m_frameRate = 60;
    AnimationBlockingMode m_blockingMode = AnimationBlockingMode::Blocking;
    WeakRef<Object> m_delegate;
    float m_progress = 0;
    double m_startTime = 0;
    float m_startProgress = 0;
    unsigned m_frameCount = 0;
    Ref<Timer> m_timer;
};
