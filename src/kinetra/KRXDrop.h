#pragma once

#include "KRXAnimationPluginClass.h"

class KRXTransitionCurve;

/// The incoming slide falls from above over the outgoing one and bounces into place, more often
/// the longer the playback.
class KRXDrop : public KRXAnimationPlugin {
    TV_OBJECT(KRXDrop)
    KRX_ANIMATION_PLUGIN(KRXDrop)
public:
    static QString animationName();
    static int animationCategory();
    static QString animationFilter();
    static QList<int> supportedTypes();
    static QString localizedMenuString(int type);
    static void fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int type);

    /// Fills the curve with the bounce of that many impacts and damping (the process-wide
    /// alternate damping applied).
    static void _generateYCurve(KRXTransitionCurve* curve, int bounces, float damping);
    // The process-wide curves by number of bounces, each made on first use.
    static KRXTransitionCurve* _yCurve_2();
    static KRXTransitionCurve* _yCurve_3();
    static KRXTransitionCurve* _yCurve_4();
    static KRXTransitionCurve* _yCurve_6();
    static KRXTransitionCurve* _yCurve_8();
    /// The curve a playback of the duration uses.
    static KRXTransitionCurve* curveForDuration(double seconds);

    void renderFrame(float percent, Array* images) override;
    Rect regionForFrame(float percent, Array* images) override;

protected:
    explicit KRXDrop(KRXAnimationHost* host);
    ~KRXDrop() override = default;

private:
    float mLastY;
};
