#pragma once

#include "KRXAnimationPluginClass.h"

/// A card turns half a turn about its centre line, the outgoing slide on its front and the
/// incoming one on its back.
class KRXFlip : public KRXAnimationPlugin {
    TV_OBJECT(KRXFlip)
    KRX_ANIMATION_PLUGIN(KRXFlip)
public:
    static QString animationName();
    static int animationCategory();
    static QString animationFilter();
    static QList<int> supportedTypes();
    static QString localizedMenuString(int type);
    static void fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int type);
    /// How far the card must move back for its front edge to stay behind the slide plane at the
    /// turn t: half the slide's height (its width for the codes 10 and 11) times cos((1 − 2q)·π/2).
    float _minPullForFrontEdge(float t) const;

protected:
    struct Turn {
        float axisX;
        float axisY;
        float centerX;
        float centerY;
        float theta;
        float angle; // θ + 90 brought into 0 … 360
    };
    Turn turnForPercent(float percent) const;
public:

    void renderFrame(float percent, Array* images) override;
    Rect regionForFrame(float percent, Array* images) override;

protected:
    explicit KRXFlip(KRXAnimationHost* host) : KRXAnimationPlugin(host) {}
    ~KRXFlip() override = default;
};
