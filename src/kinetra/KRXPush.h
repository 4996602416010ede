#pragma once

#include "KRXAnimationPluginClass.h"

/// Both slides move together, the incoming one pushing the outgoing one out.
class KRXPush : public KRXAnimationPlugin {
    TV_OBJECT(KRXPush)
    KRX_ANIMATION_PLUGIN(KRXPush)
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
    explicit KRXPush(KRXAnimationHost* host) : KRXAnimationPlugin(host) {}
    ~KRXPush() override = default;
};
