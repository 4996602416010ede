#pragma once

#include "KRXAnimationPluginClass.h"

/// The incoming slide swings in about a corner or the middle of an edge of the destination.
/// Codes 10 to 17 turn a quarter turn about a corner, 20 to 27 a half turn about the middle of an
/// edge (odd codes counter-clockwise); 30 to 37 draw faded copies swinging about several points
/// at once and leave the outgoing slide out.
class KRXPivot : public KRXAnimationPlugin {
    TV_OBJECT(KRXPivot)
    KRX_ANIMATION_PLUGIN(KRXPivot)
public:
    static QString animationName();
    static int animationCategory();
    static QString animationFilter();
    static QList<int> supportedTypes();
    static QString localizedMenuString(int type);
    static void fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int type);
    void renderFrame(float percent, Array* images, int direction, float alpha);

    /// Whether a frame of a single code draws the outgoing slide first; composite codes turn it
    /// off while they draw their copies. Process-wide, true at start.
    static bool drawBackgroundSlide();

    void renderFrame(float percent, Array* images) override;
    Rect regionForFrame(float percent, Array* images) override;

protected:
    explicit KRXPivot(KRXAnimationHost* host) : KRXAnimationPlugin(host) {}
    ~KRXPivot() override = default;
};

/// The pivot point, the base angle, the sign and the sweep (a quarter or a half turn) of a direction
/// code, for a rectangle; codes not listed take the row of code 10.
struct KRXPivotGeometry {
    Point pivot;
    float baseAngle = 270;
    float sign = 1;
    float sweep = 90;
    static KRXPivotGeometry forCode(int code, Rect rect);
};
