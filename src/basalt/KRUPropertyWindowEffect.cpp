#include "KRUPropertyWindowEffect.h"

#include "KRUWindowAnimation.h"

#include "Window.h"

#include "KeyValueCoding.h"
#include "Number.h"

TV_DEFINE_CLASS(KRUPropertyWindowEffect, KRUAnimationWindowEffect)

Ref<KRUPropertyWindowEffect> KRUPropertyWindowEffect::changeProperty(const QString& property, Window* window,
    float from, float to, double duration, Object* delegate)
{
    Ref<KRUPropertyWindowEffect> effect = makeRef<KRUPropertyWindowEffect>(window, delegate, makeAnimation(duration));
    effect->m_fromValue = from;
    effect->m_toValue = to;
    effect->m_property = property;
    return effect;
}

KRUPropertyWindowEffect::KRUPropertyWindowEffect(Window* window, Object* delegate, Ref<KRUWindowAnimation> animation)
    : KRUAnimationWindowEffect(window, delegate, std::move(animation))
{
}

void KRUPropertyWindowEffect::setValue(float value)
{
    const float result = (m_toValue - m_fromValue) * value + m_fromValue;
    setValueForKey(window(), Number::fromFloat(result), m_property);
}
