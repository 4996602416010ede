#pragma once

#include "KRXRevolveCube.h"
#include "KRXAnimationPluginClass.h"

/// The tumbler: one slab turns front to back, the leaving face shown in the first half of the
/// run and the arriving face in the second.
class KRXRevolveCubeOpposite : public KRXRevolveCube {
    TV_OBJECT(KRXRevolveCubeOpposite)
    KRX_ANIMATION_PLUGIN(KRXRevolveCubeOpposite)
public:
    static QString animationName();
    static int animationCategory();
    static QString animationFilter();
    static QList<int> supportedTypes();
    static QString localizedMenuString(int type);
    int degreeOfSeparation() const override;

protected:
    explicit KRXRevolveCubeOpposite(KRXAnimationHost* host) : KRXRevolveCube(host) {}
    ~KRXRevolveCubeOpposite() override = default;
};
