#pragma once

#include "KRUCGWindowEffect.h"

/// Turns the window over to its new content.
class KRURotateWindowEffect : public KRUCGWindowEffect {
    TV_OBJECT(KRURotateWindowEffect)
public:
    /// Made but not invoked; null when the window server refuses the transition.
    static Ref<KRURotateWindowEffect> rotateWindow(Window* window, View* newContentView, unsigned direction, double duration,
        Object* delegate);
    KRURotateWindowEffect(Window* window, Object* delegate, double duration);

protected:
    ~KRURotateWindowEffect() override = default;
};
