#pragma once

#include "KRXMoveIn.h"
#include "KRXAnimationPluginClass.h"

/// The move in, the incoming slide fading in as it comes.
class KRXMoveInAndFadeIn : public KRXMoveIn {
    TV_OBJECT(KRXMoveInAndFadeIn)
    KRX_ANIMATION_PLUGIN(KRXMoveInAndFadeIn)
public:
    static QString animationName();
    static int animationCategory();
    static QString animationFilter();
    static QList<int> supportedTypes();
    static QString localizedMenuString(int type);
    float opacityForPercent(float eased) const override;

protected:
    explicit KRXMoveInAndFadeIn(KRXAnimationHost* host) : KRXMoveIn(host) {}
    ~KRXMoveInAndFadeIn() override = default;
};
