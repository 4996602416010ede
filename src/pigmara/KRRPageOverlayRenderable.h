#pragma once

#include "KRRRenderable.h"

#include "Geometry.h"

class BezierPath;
class Color;
class GraphicsContext;
class Image;
class KRUPointerKeyDictionary;
class MutableArray;

/// The editing aids drawn over one page of a paged document: a veil over the non-printable
/// margins, the text containers' borders, animated container borders, an overflow badge on every
/// container whose content does not fit, and the drop targets of a drag over a container or the
/// page. None of it is page content; the host that shows the pages feeds it through the setters.
///
/// All geometry is in the overlay's natural space, which is the page's. Lines are hairlines one
/// device pixel wide whatever the zoom, and the badge keeps its pixel size. The setters mark only
/// what changed; an overlay with nothing to show holds no compositor tiles. Main thread only.
class KRRPageOverlayRenderable : public KRRRenderable {
    TV_OBJECT(KRRPageOverlayRenderable)
public:
    static Ref<KRRPageOverlayRenderable> make();

    /// An empty rectangle (zero width or height) shows no margins.
    void setPrintableBounds(const Rect& bounds);
    Rect printableBounds() const noexcept { return m_printableBounds; }
    /// An empty rectangle shows no page drop target.
    void setPageDropTargetBounds(const Rect& bounds);
    Rect pageDropTargetBounds() const noexcept { return m_pageDropTargetBounds; }
    /// The overlay keeps a copy; none shows nothing.
    void setPathForContainerBorders(const BezierPath* path);
    void setPathForContainerDropTarget(const BezierPath* path);
    /// The container is compared by identity and not retained: the host clears its indicator
    /// before the container goes.
    void setShowsOverflowIndicator(bool shows, Object* container, const Rect& frame);
    void clearOverflowIndicators();
    void addAnimatedContainerBorder(const Rect& rect, float intensity);
    void clearAnimatedContainerBorders();

    /// Whether any of the six aids shows.
    bool willDrawAnything() const;

    /// Frees the compositor layer while there is nothing to show.
    void prepareToDraw() override;
    /// Ignored: the overlay is never clipped.
    void setClipRect(const Rect& rect) override;
    void drawRect(const Rect& rect) override;
    void renderIntoContext(GraphicsContext& context) override;

    /// The image's size at the current zoom, so that it keeps its pixel size; zero without the
    /// image.
    Size pScaledOverflowIndicatorSize() const;
    /// Centred on the middle of the frame's maximum-y edge.
    Rect pOverflowIndicatorBoundsForContainerFrame(const Rect& frame) const;
    /// The "HeaderFooterOverflow" image of the library's bundle, loaded once per process; null when
    /// the bundle lacks it.
    static Image* pOverflowIndicatorImage();

protected:
    KRRPageOverlayRenderable();
    ~KRRPageOverlayRenderable() override;

private:
    void setRectField(Rect& field, const Rect& bounds);
    void setPathField(Ref<BezierPath>& field, const BezierPath* path);

    bool pShouldRenderNonPrintableBounds() const;
    bool pShouldRenderContainerBorders() const;
    bool pShouldRenderAnimatingContainerBorders() const;
    bool pShouldRenderOverflowIndicators() const;
    bool pShouldRenderContainerDropTarget() const;
    bool pShouldRenderPageDropTarget() const;

    void pRenderRect(const Rect& dirty, GraphicsContext& context);
    void pRenderNonPrintableBoundsInRect(const Rect& dirty, GraphicsContext& context);
    void pRenderContainerBordersInRect(const Rect& dirty, GraphicsContext& context);
    void pRenderAnimatingContainerBordersInRect(const Rect& dirty, GraphicsContext& context);
    void pRenderOverflowIndicatorsInRect(const Rect& dirty, GraphicsContext& context);
    void pRenderContainerDropTargetInRect(const Rect& dirty, GraphicsContext& context);
    void pRenderPageDropTargetInRect(const Rect& dirty, GraphicsContext& context);
    /// Sets the path's own line attributes to a device-pixel hairline and strokes it, only when
    /// its bounds meet the dirty rectangle.
    void pStrokeOnePtPath(BezierPath& path, const Color& color, const Rect& dirty, GraphicsContext& context);
    void pStrokeOnePtRect(const Rect& rect, const Color& color, const Rect& dirty, GraphicsContext& context);

    Rect m_printableBounds;
    Rect m_pageDropTargetBounds;
    Ref<BezierPath> m_containerBordersPath;
    Ref<BezierPath> m_containerDropTargetPath;
    Ref<MutableArray> m_containerBorderAnimations;
    Ref<KRUPointerKeyDictionary> m_overflowingContainerFramesByContainer;
};
