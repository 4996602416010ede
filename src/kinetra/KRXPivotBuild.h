#pragma once

#include "KRXAnimationPluginClass.h"

/// The object swings in about a corner or the middle of an edge of the slide, by the pivot
/// transition codes; codes from 30 take the row of code 10.
class KRXPivotBuild : public KRXAnimationPlugin {
    TV_OBJECT(KRXPivotBuild)
    KRX_ANIMATION_PLUGIN(KRXPivotBuild)
public:
    static QString animationName();
    static int animationCategory();
    static QString animationFilter();
    static QList<int> supportedTypes();
    static QString localizedMenuString(int type);
    static void fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int type);
    /// Adds the eight pivot points with their clockwise (or counter-clockwise) codes; answers the menu.
    static KRXAnimationPluginMenu* directionMenu(KRXAnimationPluginMenu* menu, bool clockwise);

    void renderFrame(float percent, Array* images) override;
    Rect regionForFrame(float percent, Array* images) override;

protected:
    explicit KRXPivotBuild(KRXAnimationHost* host) : KRXAnimationPlugin(host) {}
    ~KRXPivotBuild() override = default;
};
