#include "KRUBlendWindowEffect.h"

TV_DEFINE_CLASS(KRUBlendWindowEffect, KRUCGWindowEffect)

Ref<KRUBlendWindowEffect> KRUBlendWindowEffect::blendWindow(Window* window, View* newContentView, double duration, Object* delegate)
{
    return makeForFactory<KRUBlendWindowEffect>(window, newContentView, 2, 0x80, duration, delegate);
}

KRUBlendWindowEffect::KRUBlendWindowEffect(Window* window, Object* delegate, double duration) : KRUCGWindowEffect(window, delegate, duration)
{
}
