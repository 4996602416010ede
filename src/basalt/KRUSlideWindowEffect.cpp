#include "KRUSlideWindowEffect.h"

TV_DEFINE_CLASS(KRUSlideWindowEffect, KRUCGWindowEffect)

Ref<KRUSlideWindowEffect> KRUSlideWindowEffect::slideWindow(Window* window, View* newContentView, unsigned direction, double duration,
    Object* delegate)
{
    return makeForFactory<KRUSlideWindowEffect>(window, newContentView, 4, direction | 0x80, duration, delegate);
}

KRUSlideWindowEffect::KRUSlideWindowEffect(Window* window, Object* delegate, double duration) : KRUCGWindowEffect(window, delegate, duration)
{
}
