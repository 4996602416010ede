#pragma once

// The animation of an animated window effect; only Basalt's own sources include this header.
#include "Animation.h"

class KRUAnimationWindowEffect;

/// The animation behind an animated window effect: every progress it is given (each frame, and
/// any set by hand) reaches the effect, and an inverted effect reads its curve backwards.
class KRUWindowAnimation : public Animation {
    TV_OBJECT(KRUWindowAnimation)
public:
    static Ref<KRUWindowAnimation> create(double duration, AnimationCurve curve);
    KRUWindowAnimation(double duration, AnimationCurve curve);

    /// Not retained: the effect owns its animation.
    KRUAnimationWindowEffect* windowEffect() const noexcept { return m_windowEffect; }
    void setWindowEffect(KRUAnimationWindowEffect* effect) { m_windowEffect = effect; }

    void setCurrentProgress(float progress) override;
    /// The value at 1 − progress for an inverted effect.
    float currentValue() const override;
    /// A copy for the same effect.
    Ref<Object> copy() const override;

protected:
    ~KRUWindowAnimation() override = default;

private:
    KRUAnimationWindowEffect* m_windowEffect = nullptr;
};
