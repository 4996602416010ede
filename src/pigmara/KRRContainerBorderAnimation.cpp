#include "KRRContainerBorderAnimation.h"

TV_DEFINE_CLASS(KRRContainerBorderAnimation, Object)

Ref<KRRContainerBorderAnimation> KRRContainerBorderAnimation::create(const Rect& borderRect, float intensity)
{
    return Ref<KRRContainerBorderAnimation>::adopt(new KRRContainerBorderAnimation(borderRect, intensity));
}
