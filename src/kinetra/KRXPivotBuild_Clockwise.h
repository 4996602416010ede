#pragma once

#include "KRXPivotBuild.h"
#include "KRXAnimationPluginClass.h"

/// The pivot build turning clockwise as it comes in (and back the other way as it goes out).
class KRXPivotBuild_Clockwise : public KRXPivotBuild {
    TV_OBJECT(KRXPivotBuild_Clockwise)
    KRX_ANIMATION_PLUGIN(KRXPivotBuild_Clockwise)
public:
    static QString animationName();
    static int animationCategory();
    static QString animationFilter();
    static QList<int> supportedTypes();
    static QString localizedMenuString(int type);
    static void fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int type);

protected:
    explicit KRXPivotBuild_Clockwise(KRXAnimationHost* host) : KRXPivotBuild(host) {}
    ~KRXPivotBuild_Clockwise() override = default;
};
