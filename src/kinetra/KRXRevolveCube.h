#pragma once

#include "KRXAnimationPluginClass.h"

/// The two slides are faces of a cube that turns a quarter turn about an axis half a side behind
/// the slide plane; with one image it plays as a build, the object turning in or out.
class KRXRevolveCube : public KRXAnimationPlugin {
    TV_OBJECT(KRXRevolveCube)
    KRX_ANIMATION_PLUGIN(KRXRevolveCube)
public:
    static QString animationName();
    static int animationCategory();
    static QString animationFilter();
    static QList<int> supportedTypes();
    static QString localizedMenuString(int type);
    static void fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int type);
    static bool requiresTablesChunkRotationSpecialCase() { return true; }

    /// The angle between the faces: 90 for the cube.
    virtual int degreeOfSeparation() const;
    /// Draws the face at the index turned by the degrees about the cube's axis.
    void drawSlide(std::size_t index, Array* images, float rotation, float opacity);
    /// How far the figure must move back for its front edge to stay behind the slide plane at
    /// the turn t: 0 at t = 0 and 1, E·(1/√2 − 1/2) at 0.5, E the slide's height (its width for
    /// the codes 11 and 12).
    float _minPullForFrontEdge(float t) const;
    float _computePullDistance(float t) const { return _minPullForFrontEdge(t); }
    /// How far it must move back for the side edges to stay inside the view.
    float _minPullForSideEdges() const;
    float _minPull() const;

    void renderFrame(float percent, Array* images) override;
    Rect regionForFrame(float percent, Array* images) override;

protected:
    explicit KRXRevolveCube(KRXAnimationHost* host) : KRXAnimationPlugin(host) {}
    ~KRXRevolveCube() override = default;
};
