#pragma once

#include "KRUCGWindowEffect.h"

/// Slides the window's old picture off in the direction, showing the new content.
class KRUSlideWindowEffect : public KRUCGWindowEffect {
    TV_OBJECT(KRUSlideWindowEffect)
public:
    /// Made but not invoked; null when the window server refuses the transition.
    static Ref<KRUSlideWindowEffect> slideWindow(Window* window, View* newContentView, unsigned direction, double duration,
        Object* delegate);
    KRUSlideWindowEffect(Window* window, Object* delegate, double duration);

protected:
    ~KRUSlideWindowEffect() override = default;
};
