#pragma once

#include "KRUCGWindowEffect.h"

/// Shrinks the window's picture into its centre.
class KRUShrinkWindowEffect : public KRUCGWindowEffect {
    TV_OBJECT(KRUShrinkWindowEffect)
public:
    /// Made but not invoked; null when the window server refuses the transition.
    static Ref<KRUShrinkWindowEffect> shrinkWindow(Window* window, double duration, Object* delegate);
    KRUShrinkWindowEffect(Window* window, Object* delegate, double duration);

protected:
    ~KRUShrinkWindowEffect() override = default;
};
