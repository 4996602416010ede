#pragma once

#include "KRXAnimationPluginClass.h"

/// The outgoing slide fades to the cleared background, then the incoming one fades in from it.
class KRXFadeThroughBlack : public KRXAnimationPlugin {
    TV_OBJECT(KRXFadeThroughBlack)
    KRX_ANIMATION_PLUGIN(KRXFadeThroughBlack)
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
    explicit KRXFadeThroughBlack(KRXAnimationHost* host) : KRXAnimationPlugin(host) {}
    ~KRXFadeThroughBlack() override = default;
};
