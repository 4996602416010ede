#include "KRCTabViewAnimation.h"

#include "KRCAnimatingTabView.h"

TV_DEFINE_CLASS(KRCTabViewAnimation, Animation)

Ref<KRCTabViewAnimation> KRCTabViewAnimation::create(double duration, AnimationCurve curve)
{
    return makeRef<KRCTabViewAnimation>(duration, curve);
}

KRCTabViewAnimation::KRCTabViewAnimation(double duration, AnimationCurve curve) : Animation(duration, curve)
{
}

void KRCTabViewAnimation::setCurrentProgress(float progress)
{
    Animation::setCurrentProgress(progress);
    if (auto* tabView = dynamic_cast<KRCAnimatingTabView*>(delegate()))
        tabView->transitionDidStep();
}
