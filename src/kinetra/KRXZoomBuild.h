#pragma once

#include "KRXAnimationPluginClass.h"

/// The object grows (code 14) from nothing or shrinks (code 37) from twice its size into place
/// about its centre while it fades in.
class KRXZoomBuild : public KRXAnimationPlugin {
    TV_OBJECT(KRXZoomBuild)
    KRX_ANIMATION_PLUGIN(KRXZoomBuild)
public:
    static QString animationName();
    static int animationCategory();
    static QString animationFilter();
    static QList<int> supportedTypes();
    static QString localizedMenuString(int type);
    static void fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int type);
    static bool requiresTablesChunkRotationSpecialCase() { return true; }

    /// The scale at the clamped percent: exactly 1 from t = 1 on.
    float scaleForFrame(float t) const;

    void renderFrame(float percent, Array* images) override;
    Rect regionForFrame(float percent, Array* images) override;

protected:
    explicit KRXZoomBuild(KRXAnimationHost* host) : KRXAnimationPlugin(host) {}
    ~KRXZoomBuild() override = default;
};
