#pragma once

#include "KRXAnimationPluginClass.h"

/// The transition that shows the outgoing slide and nothing else.
class KRXNullTransition : public KRXAnimationPlugin {
    TV_OBJECT(KRXNullTransition)
    KRX_ANIMATION_PLUGIN(KRXNullTransition)
public:
    static QString animationName();
    static int animationCategory();
    static QString animationFilter();
    static QList<int> supportedTypes();
    static QString localizedMenuString(int type);
    static void fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int type);
    /// Plays for no time.
    double duration() const { return 0.0; }

    void renderFrame(float percent, Array* images) override;
    Rect regionForFrame(float percent, Array* images) override;

protected:
    explicit KRXNullTransition(KRXAnimationHost* host) : KRXAnimationPlugin(host) {}
    ~KRXNullTransition() override = default;
};
