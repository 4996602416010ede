#include "KRUFadeWindowEffect.h"

#include "KRUWindowAnimation.h"

#include "Window.h"

TV_DEFINE_CLASS(KRUFadeWindowEffect, KRUAnimationWindowEffect)

Ref<KRUFadeWindowEffect> KRUFadeWindowEffect::fadeWindow(Window* window, float fromAlpha, float toAlpha,
    double duration, Object* delegate)
{
    Ref<KRUFadeWindowEffect> effect = makeRef<KRUFadeWindowEffect>(window, delegate, makeAnimation(duration));
    effect->m_initialAlpha = fromAlpha;
    effect->m_finalAlpha = toAlpha;
    return effect;
}

KRUFadeWindowEffect::KRUFadeWindowEffect(Window* window, Object* delegate, Ref<KRUWindowAnimation> animation)
    : KRUAnimationWindowEffect(window, delegate, std::move(animation))
{
}

void KRUFadeWindowEffect::setValue(float value)
{
    float alpha = (m_finalAlpha - m_initialAlpha) * value + m_initialAlpha;
    if (alpha > 1.0f)
        alpha = 1.0f;
    else if (!(alpha > 0.0f))
        alpha = 0.0f;
    if (Window* target = window())
        target->setAlphaValue(alpha);
}
