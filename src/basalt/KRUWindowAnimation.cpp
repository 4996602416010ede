#include "KRUWindowAnimation.h"

#include "KRUAnimationWindowEffect.h"

TV_DEFINE_CLASS(KRUWindowAnimation, Animation)

Ref<KRUWindowAnimation> KRUWindowAnimation::create(double duration, AnimationCurve curve)
{
    return makeRef<KRUWindowAnimation>(duration, curve);
}

KRUWindowAnimation::KRUWindowAnimation(double duration, AnimationCurve curve) : Animation(duration, curve)
{
}

void KRUWindowAnimation::setCurrentProgress(float progress)
{
    Animation::setCurrentProgress(progress);
    if (m_windowEffect)
        m_windowEffect->_setProgress(currentProgress());
}

float KRUWindowAnimation::currentValue() const
{
    if (m_windowEffect && m_windowEffect->inverted())
        return valueAtProgress(1 - currentProgress());
    return Animation::currentValue();
}

Ref<Object> KRUWindowAnimation::copy() const
{
    Ref<KRUWindowAnimation> result = create(duration(), animationCurve());
    result->copySettingsFrom(*this);
    result->m_windowEffect = m_windowEffect;
    return result;
}
