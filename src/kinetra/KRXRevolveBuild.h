#pragma once

#include "KRXAnimationPluginClass.h"
#include "KRXTypes.h"

/// The object turns over about its centre while it fades in: codes 17 and 23 about the vertical
/// axis, 85 and 93 about the horizontal one. Its transform is appended to the object list,
/// which the host gives afresh each frame.
class KRXRevolveBuild : public KRXAnimationPlugin {
    TV_OBJECT(KRXRevolveBuild)
    KRX_ANIMATION_PLUGIN(KRXRevolveBuild)
public:
    static QString animationName();
    static int animationCategory();
    static QString animationFilter();
    static QList<int> supportedTypes();
    static QString localizedMenuString(int type);
    static void fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int type);
    static bool requiresTablesChunkRotationSpecialCase() { return true; }

    /// Degrees for the eased percent: from 180 to 360 (or −180 to 0) as a build in, the other
    /// way as a build out.
    float _rotationForPercent(float eased) const;
    static KRXPoint3D _computeCornerWithTheta(float degrees, float width, float height, bool horizontal);

    void renderFrame(float percent, Array* images) override;
    Rect regionForFrame(float percent, Array* images) override;

protected:
    explicit KRXRevolveBuild(KRXAnimationHost* host) : KRXAnimationPlugin(host) {}
    ~KRXRevolveBuild() override = default;
};
