#include "KRUShrinkWindowEffect.h"

TV_DEFINE_CLASS(KRUShrinkWindowEffect, KRUCGWindowEffect)

Ref<KRUShrinkWindowEffect> KRUShrinkWindowEffect::shrinkWindow(Window* window, double duration, Object* delegate)
{
    return makeForFactory<KRUShrinkWindowEffect>(window, nullptr, 6, 0x80, duration, delegate);
}

KRUShrinkWindowEffect::KRUShrinkWindowEffect(Window* window, Object* delegate, double duration) : KRUCGWindowEffect(window, delegate, duration)
{
}
