#pragma once

#include "KRUCGWindowEffect.h"

/// Blends the window's old picture into its new content.
class KRUBlendWindowEffect : public KRUCGWindowEffect {
    TV_OBJECT(KRUBlendWindowEffect)
public:
    /// Made but not invoked; null when the window server refuses the transition.
    static Ref<KRUBlendWindowEffect> blendWindow(Window* window, View* newContentView, double duration, Object* delegate);
    KRUBlendWindowEffect(Window* window, Object* delegate, double duration);

protected:
    ~KRUBlendWindowEffect() override = default;
};
