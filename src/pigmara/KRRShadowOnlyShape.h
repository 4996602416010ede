#pragma once

#include "KRRShape.h"

/// A shape whose compositor output is its shadow alone (behind content that draws its own
/// outline). With `usesRegularShadow` its shadow is the renderable's ordinary one; without it the
/// shape stands for a standard shadow that keeps about 5 device pixels of offset and blur at
/// every zoom up to 5, and 1 canvas unit beyond.
///
/// Its tiles' shadows can be cut at the shape's far edges in device pixels (`setClip` with the
/// KRRTileEdge… bits: minimum y and minimum x cut at the bottom and right edges, maximum x ends
/// one pixel before the right edge). It is never tiled and never shares a tile.
class KRRShadowOnlyShape : public KRRShape {
    TV_OBJECT(KRRShadowOnlyShape)
public:
    static Ref<KRRShadowOnlyShape> make();
    static Ref<KRRShadowOnlyShape> shapeWithBezierPath(BezierPath* path);

    bool usesRegularShadow() const noexcept { return m_useRegularShadow; }
    void setUsesRegularShadow(bool uses) noexcept { m_useRegularShadow = uses; }
    unsigned absoluteClip() const noexcept { return m_clip; }
    void setClip(unsigned clip) noexcept { m_clip = clip; }

    /// The renderable's own shadow with `usesRegularShadow`; else the standard one at the layer's
    /// zoom: angle 45, offset and radius 5 ÷ zoom (at least 1), opacity 0.5, black.
    KRRShadow* shadow() const override;
    bool allowsTiling() const override { return false; }
    /// The renderable's, grown by 20 on every side.
    Rect erasableBounds() override;
    /// Cuts every tile's shadow by the clip bits and appends the shadow records (none without an
    /// array; the cut is made all the same).
    void addLayersToArray(MutableArray* array) override;
    /// Only the shadow textures, after the cut: the drawn content never reaches the GL canvas.
    void addTexturesToArray(MutableArray& array) override;

    /// The far (right, bottom) edges of the alignment bounds in device pixels from the visible
    /// origin, one less each where 4 × zoom is not whole.
    void farEdges(int* ex, int* ey);

protected:
    KRRShadowOnlyShape();
    ~KRRShadowOnlyShape() override = default;

private:
    unsigned m_clip = 0;
    bool m_useRegularShadow = false;
    mutable Ref<KRRShadow> m_defaultShadow;
};
