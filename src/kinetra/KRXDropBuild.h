#pragma once

#include "KRXAnimationPluginClass.h"

class KRXTransitionCurve;

/// The object falls from just above the slide and bounces into place, more often the longer the
/// playback.
class KRXDropBuild : public KRXAnimationPlugin {
    TV_OBJECT(KRXDropBuild)
    KRX_ANIMATION_PLUGIN(KRXDropBuild)
public:
    static QString animationName();
    static int animationCategory();
    static QString animationFilter();
    static QList<int> supportedTypes();
    static QString localizedMenuString(int type);
    static void fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int type);
    static QStringList obsoleteAnimationNames() { return {QStringLiteral("vantor:dropbuild2")}; }

    double duration() const noexcept { return _duration; }
    void setDuration(double seconds) noexcept { _duration = seconds; }
    static void _generateYCurve(KRXTransitionCurve* curve, int bounces, float damping);
    static KRXTransitionCurve* _yCurve_1();
    static KRXTransitionCurve* _yCurve_2();
    static KRXTransitionCurve* _yCurve_3();
    static KRXTransitionCurve* _yCurve_4();
    static KRXTransitionCurve* _yCurve_6();
    static KRXTransitionCurve* _yCurve_8();
    static KRXTransitionCurve* curveForDuration(double seconds);

    void renderFrame(float percent, Array* images) override;
    Rect regionForFrame(float percent, Array* images) override;

protected:
    explicit KRXDropBuild(KRXAnimationHost* host);
    ~KRXDropBuild() override = default;

private:
    float _lastY;
    double _duration;
};
