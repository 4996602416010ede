#pragma once

#include "KRXAnimationPluginClass.h"

/// The incoming slide slides in over the outgoing one from a side or a corner.
class KRXMoveIn : public KRXAnimationPlugin {
    TV_OBJECT(KRXMoveIn)
    KRX_ANIMATION_PLUGIN(KRXMoveIn)
public:
    static QString animationName();
    static int animationCategory();
    static QString animationFilter();
    static QList<int> supportedTypes();
    static QString localizedMenuString(int type);
    static void fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int type);
    /// The opacity of the moving slide for the eased percent: 1.
    virtual float opacityForPercent(float eased) const;

    void renderFrame(float percent, Array* images) override;
    Rect regionForFrame(float percent, Array* images) override;

protected:
    explicit KRXMoveIn(KRXAnimationHost* host) : KRXAnimationPlugin(host) {}
    ~KRXMoveIn() override = default;
};
