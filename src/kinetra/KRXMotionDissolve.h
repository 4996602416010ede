#pragma once

#include "KRXAnimationPluginClass.h"

/// The outgoing slide grows while the incoming one shrinks into place and fades in.
class KRXMotionDissolve : public KRXAnimationPlugin {
    TV_OBJECT(KRXMotionDissolve)
    KRX_ANIMATION_PLUGIN(KRXMotionDissolve)
public:
    static QString animationName();
    static int animationCategory();
    static QString animationFilter();
    static QList<int> supportedTypes();
    static QString localizedMenuString(int type);
    static void fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int type);
    /// A rendering in which both slides slide diagonally; `renderFrame` does not use it.
    void _slideOutRenderFrame(float percent, Array* images);

    void renderFrame(float percent, Array* images) override;
    Rect regionForFrame(float percent, Array* images) override;

protected:
    explicit KRXMotionDissolve(KRXAnimationHost* host) : KRXAnimationPlugin(host) {}
    ~KRXMotionDissolve() override = default;
};
