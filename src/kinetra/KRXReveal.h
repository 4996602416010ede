#pragma once

#include "KRXAnimationPluginClass.h"

/// The outgoing slide slides away and uncovers the incoming one.
class KRXReveal : public KRXAnimationPlugin {
    TV_OBJECT(KRXReveal)
    KRX_ANIMATION_PLUGIN(KRXReveal)
public:
    static QString animationName();
    static int animationCategory();
    static QString animationFilter();
    static QList<int> supportedTypes();
    static QString localizedMenuString(int type);
    static void fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int type);
    /// The opacity of the leaving slide for the eased percent: 1.
    virtual float opacityForPercent(float eased) const;

    void renderFrame(float percent, Array* images) override;
    Rect regionForFrame(float percent, Array* images) override;

protected:
    explicit KRXReveal(KRXAnimationHost* host) : KRXAnimationPlugin(host) {}
    ~KRXReveal() override = default;
};
