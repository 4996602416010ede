#include "KRURotateWindowEffect.h"

TV_DEFINE_CLASS(KRURotateWindowEffect, KRUCGWindowEffect)

Ref<KRURotateWindowEffect> KRURotateWindowEffect::rotateWindow(Window* window, View* newContentView, unsigned direction, double duration,
    Object* delegate)
{
    return makeForFactory<KRURotateWindowEffect>(window, newContentView, 9, direction | 0x80, duration, delegate);
}

KRURotateWindowEffect::KRURotateWindowEffect(Window* window, Object* delegate, double duration) : KRUCGWindowEffect(window, delegate, duration)
{
}
