#pragma once

#include "KRXMoveInBuild.h"
#include "KRXAnimationPluginClass.h"

/// The move-in build, the object fading in on the clamped percent as it comes.
class KRXMoveInAndFadeInBuild : public KRXMoveInBuild {
    TV_OBJECT(KRXMoveInAndFadeInBuild)
    KRX_ANIMATION_PLUGIN(KRXMoveInAndFadeInBuild)
public:
    static QString animationName();
    static int animationCategory();
    static QString animationFilter();
    static QList<int> supportedTypes();
    static QString localizedMenuString(int type);
    float opacityForPercent(float clamped) const override;

protected:
    explicit KRXMoveInAndFadeInBuild(KRXAnimationHost* host) : KRXMoveInBuild(host) {}
    ~KRXMoveInAndFadeInBuild() override = default;
};
