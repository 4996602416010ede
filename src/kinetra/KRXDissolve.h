#pragma once

#include "KRXAnimationPluginClass.h"

/// The incoming slide fades in over the outgoing one, on the eased percent.
class KRXDissolve : public KRXAnimationPlugin {
    TV_OBJECT(KRXDissolve)
    KRX_ANIMATION_PLUGIN(KRXDissolve)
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
    explicit KRXDissolve(KRXAnimationHost* host) : KRXAnimationPlugin(host) {}
    ~KRXDissolve() override = default;
};
