#pragma once

#include "KRXAnimationPluginClass.h"

class MutableArray;

/// The slide cut into square tiles that turn over one after another, loosely in the direction
/// chosen; the tiles and their order are fixed when the playback is made.
class KRXTransition3DMosaicSmall : public KRXAnimationPlugin {
    TV_OBJECT(KRXTransition3DMosaicSmall)
    KRX_ANIMATION_PLUGIN(KRXTransition3DMosaicSmall)
public:
    static QString animationName();
    static int animationCategory();
    static QString animationFilter();
    static QList<int> supportedTypes();
    static QString localizedMenuString(int type);
    static void fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int type);
    /// About how many tiles the slide is cut into.
    static int numberOfParticles() { return 50; }
    /// Square tiles of side ceil(√(w·h / count)) covering the destination, the grid centred on
    /// it, in the order of the direction code.
    Ref<MutableArray> generateParticles(int count, int direction) const;
    /// A play order in which each next tile is one of the first `window` remaining ones.
    static Ref<MutableArray> shuffleParticles(Array* particles, int window);
    void renderParticle(Rect tile, float t, Array* images);
    /// An opaque black quad over the rectangle.
    static void drawBlack(Rect rect);
    /// The tiles in play order (KRXRectWrapper objects).
    Array* particles() const;

    void renderFrame(float percent, Array* images) override;
    Rect regionForFrame(float percent, Array* images) override;

protected:
    explicit KRXTransition3DMosaicSmall(KRXAnimationHost* host);
    /// With the tile count of a subclass.
    KRXTransition3DMosaicSmall(KRXAnimationHost* host, int numberOfParticles);
    ~KRXTransition3DMosaicSmall() override = default;

private:
    Ref<MutableArray> _particles;
};
