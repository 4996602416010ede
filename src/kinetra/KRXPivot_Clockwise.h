#pragma once

#include "KRXPivot.h"
#include "KRXAnimationPluginClass.h"

/// The pivot turning clockwise about a corner or the middle of an edge.
class KRXPivot_Clockwise : public KRXPivot {
    TV_OBJECT(KRXPivot_Clockwise)
    KRX_ANIMATION_PLUGIN(KRXPivot_Clockwise)
public:
    static QString animationName();
    static int animationCategory();
    static QString animationFilter();
    static QList<int> supportedTypes();
    static QString localizedMenuString(int type);
    static void fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int type);

protected:
    explicit KRXPivot_Clockwise(KRXAnimationHost* host) : KRXPivot(host) {}
    ~KRXPivot_Clockwise() override = default;
};
