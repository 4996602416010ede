#pragma once

#include "KRXReveal.h"
#include "KRXAnimationPluginClass.h"

/// The reveal, the leaving slide fading out as it goes.
class KRXRevealAndFadeOut : public KRXReveal {
    TV_OBJECT(KRXRevealAndFadeOut)
    KRX_ANIMATION_PLUGIN(KRXRevealAndFadeOut)
public:
    static QString animationName();
    static int animationCategory();
    static QString animationFilter();
    static QList<int> supportedTypes();
    static QString localizedMenuString(int type);
    float opacityForPercent(float eased) const override;

protected:
    explicit KRXRevealAndFadeOut(KRXAnimationHost* host) : KRXReveal(host) {}
    ~KRXRevealAndFadeOut() override = default;
};
