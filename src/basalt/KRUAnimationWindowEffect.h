#pragma once

#include "KRUWindowEffect.h"

#include <vector>

class KRUWindowAnimation;

/// A window effect driven by a timed animation: each frame hands the animation's value (0 at the
/// start, 1 at the end on the ease-in-out curve, mirrored when inverted) to `setValue`, which the
/// concrete effects apply to the window, and passes the progress on to the sub-effects. The
/// frames come from the main run loop; the end of the animation schedules `done` on the main
/// thread, after the frame in hand.
class KRUAnimationWindowEffect : public KRUWindowEffect {
    TV_OBJECT(KRUAnimationWindowEffect)
public:
    /// Takes the animation over: it runs at 60 frames a second without blocking, with the effect
    /// hearing its frames and its end.
    KRUAnimationWindowEffect(Window* window, Object* delegate, Ref<KRUWindowAnimation> animation);

    /// Shows the start state (progress 0), adds `additionalDuration` to the animation's duration
    /// and prepares the sub-effects.
    KRUWindowEffect* prepare() override;
    /// Holds the effect and starts the animation.
    void invoke() override;
    /// Halts a running animation where it is, keeping the effect alive and the window at that
    /// state; no delegate message. False when the animation is not running.
    bool stop();
    /// Ends the effect at once: the animation stops and `done` is scheduled on the main thread.
    /// Once the end is scheduled (by the animation or an earlier abort), nothing more happens, so
    /// the delegate hears of the end once.
    void abort() override;
    /// Tells the delegate and lets go, then ends the sub-effects.
    void done() override;

    /// Seconds added to the animation's duration by `prepare`; none here.
    virtual double additionalDuration();
    void setProgress(float progress);
    float progress() const;
    /// A frame: applies the animation's current value and gives the sub-effects the progress.
    void _setProgress(float progress);
    /// Applies a value to the window; nothing here.
    virtual void setValue(float value) {}
    void setInverted(bool inverted);
    bool inverted() const noexcept { return m_inverted; }
    /// The sub-effects take the effect's inverted flag and run with its frames; each is held
    /// until its own `done`, which the effect's `done` sends. They are never invoked themselves.
    void setSubEffects(std::vector<Ref<KRUAnimationWindowEffect>> subEffects);
    const std::vector<Ref<KRUAnimationWindowEffect>>& subEffects() const noexcept { return m_subEffects; }
    /// The effect itself when its identifier matches, else the first match among the sub-effects,
    /// depth first; null when none.
    KRUAnimationWindowEffect* subEffectWithID(std::uint32_t effectID);

    KRUWindowAnimation* animation() const noexcept { return m_animation.get(); }
    int windowID() const noexcept { return m_windowID; }

    // The animation's delegate side, reached through a relay the effect owns.
    /// The animation ended: schedules `done` on the main thread, once.
    virtual void animationDidEnd(KRUWindowAnimation* animation);
    /// Whether `animationValueForProgress` gives the curve in place of the animation's own.
    virtual bool providesValueForProgress() const { return false; }
    virtual float animationValueForProgress(KRUWindowAnimation* animation, float progress) { return progress; }

    /// The factories' animation: the duration (four times as long when the Shift key is down in the
    /// application's current event) on the ease-in-out curve.
    static Ref<KRUWindowAnimation> makeAnimation(double duration);

protected:
    ~KRUAnimationWindowEffect() override;

private:
    class Relay;
    void attach(KRUWindowAnimation* animation);
    void detach(KRUWindowAnimation* animation);

    int m_windowID;
    Ref<KRUWindowAnimation> m_animation;
    Ref<Relay> m_relay;
    std::vector<Ref<KRUAnimationWindowEffect>> m_subEffects;
    bool m_inverted = false;
    bool m_endScheduled = false;
};
