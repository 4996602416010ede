#pragma once

#include "KRXAnimationPluginClass.h"

/// The object fades in on the eased percent.
class KRXDissolveBuild : public KRXAnimationPlugin {
    TV_OBJECT(KRXDissolveBuild)
    KRX_ANIMATION_PLUGIN(KRXDissolveBuild)
public:
    static QString animationName();
    static int animationCategory();
    static QString animationFilter();
    static QList<int> supportedTypes();
    static QString localizedMenuString(int type);
    static void fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int type);

    void renderFrame(float percent, Array* images) override;
    Rect regionForFrame(float percent, Array* images) override;

protected:
    explicit KRXDissolveBuild(KRXAnimationHost* host) : KRXAnimationPlugin(host) {}
    ~KRXDissolveBuild() override = default;
};
