#pragma once

#include "KRXPivot.h"
#include "KRXAnimationPluginClass.h"

/// The pivot swinging faded copies about several corners or edge middles at once.
class KRXPivot_Fancy : public KRXPivot {
    TV_OBJECT(KRXPivot_Fancy)
    KRX_ANIMATION_PLUGIN(KRXPivot_Fancy)
public:
    static QString animationName();
    static int animationCategory();
    static QString animationFilter();
    static QList<int> supportedTypes();
    static QString localizedMenuString(int type);
    static void fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int type);

protected:
    explicit KRXPivot_Fancy(KRXAnimationHost* host) : KRXPivot(host) {}
    ~KRXPivot_Fancy() override = default;
};
