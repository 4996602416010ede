#pragma once

#include "KRUAnimationWindowEffect.h"

/// Changes the window's alpha from one value to another, kept within 0 … 1 on every frame.
class KRUFadeWindowEffect : public KRUAnimationWindowEffect {
    TV_OBJECT(KRUFadeWindowEffect)
public:
    static Ref<KRUFadeWindowEffect> fadeWindow(Window* window, float fromAlpha, float toAlpha, double duration,
        Object* delegate);
    KRUFadeWindowEffect(Window* window, Object* delegate, Ref<KRUWindowAnimation> animation);

    float initialAlpha() const noexcept { return m_initialAlpha; }
    float finalAlpha() const noexcept { return m_finalAlpha; }
    /// Alpha = initial + (final − initial) × value: above 1 gives 1, not above 0 gives 0.
    void setValue(float value) override;

protected:
    ~KRUFadeWindowEffect() override = default;

private:
    float m_initialAlpha = 1;
    float m_finalAlpha = 1;
};
