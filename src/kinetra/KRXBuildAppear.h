#pragma once

#include "KRXAnimationPluginClass.h"

/// The object appears (or disappears) at once when the run ends.
class KRXBuildAppear : public KRXAnimationPlugin {
    TV_OBJECT(KRXBuildAppear)
    KRX_ANIMATION_PLUGIN(KRXBuildAppear)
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
    explicit KRXBuildAppear(KRXAnimationHost* host) : KRXAnimationPlugin(host) {}
    ~KRXBuildAppear() override = default;
};
