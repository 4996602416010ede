#pragma once

#include "KRDLayerRep.h"

#include "Geometry.h"

class BezierPath;
class KRRShape;
class MutableArray;
class RZPageRegionDrawablesContainer;

/// The view of a page region's layer on the page canvas. Besides the layer's drawables it gives
/// the region's border line (the line that separates the region from the body) while the canvas
/// shows layout marks or region outlines, and a highlight frame while something is dragged over
/// the region. Both are shape renderables, kept until the region's frame changes.
class RZPageRegionLayerRep : public KRDLayerRep {
    TV_OBJECT(RZPageRegionLayerRep)
public:
    static Ref<RZPageRegionLayerRep> create(KRDLayerInfo& layer, KRDPageRep* pageRep);

    bool drawsRegionHilite() const noexcept { return mDrawRegionHilite; }
    /// A change redraws the region on the canvas.
    void setDrawsRegionHilite(bool draws);
    /// Whether the canvas point lies in the region's frame; NO without a region.
    bool pageRegionContainsPoint(Point point) const;
    /// Appends the border line and the highlight where they apply, making or dropping them.
    void addBorderRenderablesToArray(MutableArray& renderables);

    /// The region's frame in canvas coordinates; unchanged without a page rep, zero without a region.
    Rect pFrameForContainer(const RZPageRegionDrawablesContainer* container) const;
    /// The border line of the region, in canvas coordinates; none for the body, a region without
    /// area, or a layer that is no region.
    Ref<BezierPath> pOutlinePath() const;

    KRRShape* outlineShape() const noexcept { return mOutlineShape.get(); }
    KRRShape* hiliteShape() const noexcept { return mHiliteShape.get(); }

protected:
    RZPageRegionLayerRep(KRDLayerInfo& layer, KRDPageRep* pageRep);
    ~RZPageRegionLayerRep() override;

private:
    RZPageRegionDrawablesContainer* container() const;

    Ref<KRRShape> mOutlineShape;
    Rect mLastOutlineFrame;
    bool mDrawRegionHilite = false;
    Ref<KRRShape> mHiliteShape;
    Rect mLastHiliteFrame;
};
