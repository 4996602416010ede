#pragma once

#include "KRRLineEndSupport.h"
#include "KRRRenderable.h"

#include "AffineTransform.h"
#include "Geometry.h"
#include "Object.h"

#include <vector>

class AffineTransformObject;
class Array;
class BezierPath;
class GraphicsContext;
class KRRFrame;
class KRRLineEnd;
class KRRStroke;

/// The renderable that draws one bezier path: it fills the path, strokes it, and draws a line end
/// at each end of an open path, under which the stroke is cut back. Every shape, line, outline
/// and border on a page is one of these or a subclass.
///
/// The fill and the stroke paint it (`KRRShapePainter`): the shape keeps the path in natural
/// coordinates (moved so that its box starts at the origin), hands the painters the path mapped
/// into canvas coordinates, decides the drawing order, keeps its bounds and drops its cached
/// paths whenever what they depend on changes. A new shape fills white and strokes with the
/// default stroke (black, width 1).
///
/// On screen a path of a plain stroke snaps to device pixels, so that thin lines are crisp
/// (`defeatsAntialiasing`, on by default); in print it stays exact. Opacity and shadow are applied
/// around `renderIntoContext` by the drawing paths of the renderable.
///
/// The transformed path and the stroked path are one cached object: the stroke sets its line
/// attributes on the transformed path. A pure translation moves the cache; any other change of
/// transform re-maps the transformed path and drops the stroked one.
class KRRShape : public KRRRenderable {
    TV_OBJECT(KRRShape)
public:
    static Ref<KRRShape> make();
    /// A new shape given the path with `setPath` (which moves the caller's path to the origin).
    static Ref<KRRShape> shapeWithBezierPath(BezierPath* path);
    static Ref<KRRShape> shapeWithRect(const Rect& rect);
    static Ref<KRRShape> shapeWithOvalInRect(const Rect& rect);

    // The path.
    BezierPath* path() const noexcept { return m_path.get(); }
    void setPath(BezierPath* path) { setPath(path, true); }
    /// Moves the path in place so that its box starts at (0, 0) and gives the shape its size; with
    /// `preserveOffset` the shape moves to where the path's box was, so it stays where it was drawn.
    /// None is reported as a programming error and leaves the shape without a path.
    void setPath(BezierPath* path, bool preserveOffset);
    /// The path in canvas coordinates, or none without a path. The cache itself: callers change it
    /// only through the settings the shape and its painters apply.
    BezierPath* transformedPath();
    /// The transformed path set up by the stroke; none without a stroke.
    BezierPath* strokedPath();
    /// The stroked path cut back under the line ends, or `strokedPath` when nothing is cut.
    Ref<BezierPath> clippedStrokedPath();
    /// The path cut back as documents of older versions store it (short stubs that give the caps
    /// the line ends' direction).
    Ref<BezierPath> legacyClippedStrokedPath();
    /// Adds the transformed path to the current context's clip.
    void clip();

    // Style.
    /// A colour or any shape painter, or none.
    Object* fill() const noexcept { return m_fill.get(); }
    void setFill(Object* fill);
    KRRStroke* stroke() const noexcept { return m_stroke.get(); }
    /// Re-derives both line ends for the new stroke: with none, both go. A picture frame given
    /// as the stroke takes the stroke's place: the stroke goes and the frame is set; a plain
    /// stroke drops the frame.
    void setStroke(KRRStroke* stroke);
    /// A picture frame drawn around the natural bounds, over everything else, with the content
    /// clipped to its mask; set this way it leaves the stroke in place.
    KRRFrame* frameBorder() const noexcept { return m_frame.get(); }
    void setFrameBorder(KRRFrame* frame);
    /// The fill and the stroke that are set, in this order.
    Ref<Array> styles() const;
    bool wantsInteriorStroke() const noexcept { return m_interiorStroke; }
    void setWantsInteriorStroke(bool interior);
    bool forceClipFirstForInteriorStroke() const noexcept { return m_forceClipFirstForInteriorStroke; }
    void setForceClipFirstForInteriorStroke(bool force) noexcept { m_forceClipFirstForInteriorStroke = force; }
    bool defeatsAntialiasing() const noexcept { return m_defeatsAntialiasing; }
    void setDefeatsAntialiasing(bool defeats) noexcept { m_defeatsAntialiasing = defeats; }
    bool flipsFill() const noexcept { return m_flipsFill; }
    void setFlipsFill(bool flips) noexcept { m_flipsFill = flips; }
    bool alwaysStrokesWhenBlackAndWhite() const noexcept { return m_strokeWhenBlackAndWhite; }
    void setAlwaysStrokesWhenBlackAndWhite(bool strokes) noexcept { m_strokeWhenBlackAndWhite = strokes; }
    /// A copy, or none.
    Ref<AffineTransformObject> gradientTransform() const;
    /// Stores a copy; no redisplay.
    void setGradientTransform(const AffineTransformObject* transform);
    Size gradientNaturalSize() const noexcept { return m_gradientNaturalSize; }
    void setGradientNaturalSize(Size size) noexcept { m_gradientNaturalSize = size; }

    // Line ends: the head at the end of the path, the tail at its start.
    KRRLineEnd* headLineEnd() const noexcept { return m_headLineEnd.get(); }
    /// Stores the line end the stroke draws for it (none without a stroke).
    void setHeadLineEnd(KRRLineEnd* lineEnd);
    KRRLineEnd* tailLineEnd() const noexcept { return m_tailLineEnd.get(); }
    void setTailLineEnd(KRRLineEnd* lineEnd);
    /// One subpath, no close, first point not the last; false without a path.
    bool pathIsOpen() const;
    Point headPoint();
    Point tailPoint();
    float headAngle();
    float tailAngle();
    /// Draws the line end at the point, turned by the angle and scaled with the stroke width, in
    /// the current colour; nothing for none.
    void renderLineEndStyle(const KRRLineEnd* lineEnd, Point point, float angle);
    /// What the line end covers there, in canvas coordinates; the zero rect for none.
    Rect alignmentBoundsForLineEnd(const KRRLineEnd* lineEnd, Point point, float angle);

    // Drawing.
    void renderIntoContext(GraphicsContext& context) override;
    /// The bitmap of an image fill, at the size the shape draws it.
    void addBitmapsToRenderingQualityInfo(KRRBitmapRenderingQualityInfo& info) override;

    // Hit tests, in canvas coordinates.
    /// Inside the fill; on the outline within the stroke's width (at least 10) where the shape is
    /// not a filled closed shape.
    bool containsPoint(Point point) override;
    bool transformedPathContainsPoint(Point point);
    bool intersectsRect(const Rect& rect) override;

    bool isSubcompositing() const noexcept { return m_isSubcompositing; }
    void setDynamicallyTransforming(bool transforming) override;

    void invalidateBoundingBox() override;
    void translateBoundingBox(Point delta) override;

protected:
    KRRShape();
    ~KRRShape() override;

    Rect computeAlignmentBounds() override;
    Rect computeEffectedBounds() override;
    void _setTransform(const AffineTransformObject& transform) override;

    /// Replaces the points of the shape's path (a new one when it has none) with the closed
    /// polygon through `points`, keeping the shape's offset.
    void p_setPolygonPath(const std::vector<Point>& points);
    /// The renderable's own transform setter, without the shape's cache handling.
    void p_setTransform(const AffineTransformObject& transform);
    /// The path's box grown by what the stroke and the line ends add.
    Rect p_boundsOfPath(BezierPath* path);
    /// The transformed path snapped to device pixels where that applies (see the class comment),
    /// else the transformed path itself.
    Ref<BezierPath> p_transformedPathWithAntialiasingAdjustmentForContext(GraphicsContext* context);
    void p_validateHeadAndTail();

private:
    void dropCachedPaths();
    /// The cut stroke with each cut end running `extension` beyond its line end's point, or the
    /// stroked path when nothing is cut.
    Ref<BezierPath> cutStrokedPath(float extension);
    /// Draws the snapped path through a temporary shape that carries the painters, line ends and
    /// a gradient correction.
    void renderSnapped(GraphicsContext& context, BezierPath& snapped, BezierPath& exact);
    /// The stroke's line end for one given (none without a stroke).
    Ref<KRRLineEnd> lineEndForStroke(KRRLineEnd* lineEnd) const;

    Ref<BezierPath> m_path;
    Ref<Object> m_fill;
    Ref<KRRStroke> m_stroke;
    Ref<KRRFrame> m_frame;
    bool m_interiorStroke = false;
    bool m_strokeWhenBlackAndWhite = false;
    Ref<KRRLineEnd> m_headLineEnd;
    Ref<KRRLineEnd> m_tailLineEnd;
    bool m_defeatsAntialiasing = true;
    Ref<BezierPath> m_transformedPath;
    Rect m_transformedPathBounds;
    Ref<BezierPath> m_strokedPath;
    Ref<AffineTransformObject> m_gradientTransform;
    Size m_gradientNaturalSize;
    float m_headTailPointsLineWidth = 0;
    bool m_headTailPointsValid = false;
    /// Where the line ends sit and where they cut the stroke, for the path, stroke width and line
    /// ends of the last validation.
    KRRLineEndPoints m_lineEnds;
    bool m_isSubcompositing = false;
    bool m_forceClipFirstForInteriorStroke = false;
    bool m_flipsFill = false;
};
