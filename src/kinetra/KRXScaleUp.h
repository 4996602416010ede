#pragma once

#include "KRXAnimationPluginClass.h"

/// One slide scales about its centre over the other: 30 the incoming one grows from nothing,
/// 31 the outgoing one shrinks away, 32 the outgoing one grows to five times its size while it
/// fades, 33 the incoming one shrinks from five times its size while it appears.
class KRXScaleUp : public KRXAnimationPlugin {
    TV_OBJECT(KRXScaleUp)
    KRX_ANIMATION_PLUGIN(KRXScaleUp)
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
    explicit KRXScaleUp(KRXAnimationHost* host);
    ~KRXScaleUp() override = default;

private:
    int _direction;
    bool _reversed;
    bool _towardsViewer;
};
