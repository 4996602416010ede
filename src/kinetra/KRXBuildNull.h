#pragma once

#include "KRXAnimationPluginClass.h"

/// The build of no effect: the object is drawn in place once the run ends.
class KRXBuildNull : public KRXAnimationPlugin {
    TV_OBJECT(KRXBuildNull)
    KRX_ANIMATION_PLUGIN(KRXBuildNull)
public:
    static QString animationName();
    static int animationCategory();
    static QString animationFilter();
    static QList<int> supportedTypes();
    static QString localizedMenuString(int type);
    static void fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int type);
    static bool isHeterogenousEffect() { return false; }

    void renderFrame(float percent, Array* images) override;
    Rect regionForFrame(float percent, Array* images) override;

protected:
    explicit KRXBuildNull(KRXAnimationHost* host) : KRXAnimationPlugin(host) {}
    ~KRXBuildNull() override = default;
};
