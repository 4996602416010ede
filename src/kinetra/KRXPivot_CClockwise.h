#pragma once

#include "KRXPivot.h"
#include "KRXAnimationPluginClass.h"

/// The pivot turning counter-clockwise about a corner or the middle of an edge.
class KRXPivot_CClockwise : public KRXPivot {
    TV_OBJECT(KRXPivot_CClockwise)
    KRX_ANIMATION_PLUGIN(KRXPivot_CClockwise)
public:
    static QString animationName();
    static int animationCategory();
    static QString animationFilter();
    static QList<int> supportedTypes();
    static QString localizedMenuString(int type);
    static void fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int type);

protected:
    explicit KRXPivot_CClockwise(KRXAnimationHost* host) : KRXPivot(host) {}
    ~KRXPivot_CClockwise() override = default;
};
