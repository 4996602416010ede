#pragma once

#include "KRXTransition3DMosaicSmall.h"
#include "KRXAnimationPluginClass.h"

/// The mosaic flip with about ten larger tiles.
class KRXTransition3DMosaicLarge : public KRXTransition3DMosaicSmall {
    TV_OBJECT(KRXTransition3DMosaicLarge)
    KRX_ANIMATION_PLUGIN(KRXTransition3DMosaicLarge)
public:
    static QString animationName();
    static int animationCategory();
    static QString animationFilter();
    static QList<int> supportedTypes();
    static QString localizedMenuString(int type);
    static int numberOfParticles() { return 10; }

protected:
    explicit KRXTransition3DMosaicLarge(KRXAnimationHost* host) : KRXTransition3DMosaicSmall(host, numberOfParticles()) {}
    ~KRXTransition3DMosaicLarge() override = default;
};
