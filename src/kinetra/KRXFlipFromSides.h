#pragma once

#include "KRXFlip.h"
#include "KRXAnimationPluginClass.h"

/// The flip with both faces drawn every frame, back faces culled, always pulled back so that the
/// near edge stays behind the slide plane.
class KRXFlipFromSides : public KRXFlip {
    TV_OBJECT(KRXFlipFromSides)
    KRX_ANIMATION_PLUGIN(KRXFlipFromSides)
public:
    static QString animationName();
    static int animationCategory();
    static QString animationFilter();
    static QList<int> supportedTypes();
    static QString localizedMenuString(int type);

    void renderFrame(float percent, Array* images) override;

protected:
    explicit KRXFlipFromSides(KRXAnimationHost* host) : KRXFlip(host) {}
    ~KRXFlipFromSides() override = default;
};
