#pragma once

#include "KRXPivotBuild.h"
#include "KRXAnimationPluginClass.h"

/// The pivot build turning counter-clockwise as it comes in.
class KRXPivotBuild_CClockwise : public KRXPivotBuild {
    TV_OBJECT(KRXPivotBuild_CClockwise)
    KRX_ANIMATION_PLUGIN(KRXPivotBuild_CClockwise)
public:
    static QString animationName();
    static int animationCategory();
    static QString animationFilter();
    static QList<int> supportedTypes();
    static QString localizedMenuString(int type);
    static void fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int type);

protected:
    explicit KRXPivotBuild_CClockwise(KRXAnimationHost* host) : KRXPivotBuild(host) {}
    ~KRXPivotBuild_CClockwise() override = default;
};
