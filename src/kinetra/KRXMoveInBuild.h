#pragma once

#include "KRXAnimationPluginClass.h"

/// The object slides in from outside the slide (codes 0 to 7: from the left, right, top, bottom
/// and the four corners), its emphasis transforms counted in the box it must clear.
class KRXMoveInBuild : public KRXAnimationPlugin {
    TV_OBJECT(KRXMoveInBuild)
    KRX_ANIMATION_PLUGIN(KRXMoveInBuild)
public:
    static QString animationName();
    static int animationCategory();
    static QString animationFilter();
    static QList<int> supportedTypes();
    static QString localizedMenuString(int type);
    static void fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int type);
    Rect regionForFrame(float percent, Array* images, int direction);
    /// The opacity the object draws with at the clamped percent: 1.
    virtual float opacityForPercent(float clamped) const;

    void renderFrame(float percent, Array* images) override;
    Rect regionForFrame(float percent, Array* images) override;

protected:
    explicit KRXMoveInBuild(KRXAnimationHost* host) : KRXAnimationPlugin(host) {}
    ~KRXMoveInBuild() override = default;
};
