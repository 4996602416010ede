#pragma once

#include "Animation.h"

/// The animation of a tab view transition: every step makes its delegate, the tab view, redraw
/// at once, so the transition is drawn frame by frame while the animation blocks.
class KRCTabViewAnimation : public Animation {
    TV_OBJECT(KRCTabViewAnimation)
public:
    static Ref<KRCTabViewAnimation> create(double duration, AnimationCurve curve);
    KRCTabViewAnimation(double duration, AnimationCurve curve);

    void setCurrentProgress(float progress) override;

protected:
    ~KRCTabViewAnimation() override = default;
};
