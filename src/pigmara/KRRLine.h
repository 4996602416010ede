#pragma once

#include "KRRRenderable.h"

class KRRLineEnd;
class KRRStroke;

/// A renderable straight segment from a tail point to a head point in canvas coordinates, drawn
/// with a stroke and an optional line end at either end.
///
/// Its geometry is the two points themselves: a transform handed to it is applied to them at
/// once (the renderable keeps the last one as well), and moves change them. The visible ends are
/// pulled back under the line ends so that the line ends' tips land on the true points, and a
/// thin axis-aligned line can be snapped to the device pixel grid: an odd pixel width centred on
/// a pixel, an even one between pixels. The line's opacity includes its stroke colour's alpha, so
/// the colour is drawn opaque and the two blend once.
class KRRLine : public KRRRenderable {
    TV_OBJECT(KRRLine)
public:
    /// The default stroke (black, width 1), tail (0, 0), head (100, 100), no line ends, snapping
    /// on, the stroke width in canvas units.
    static Ref<KRRLine> make();
    /// The head is set first, then the tail.
    static Ref<KRRLine> lineWithTail(Point tail, Point head);

    Point tail() const noexcept { return m_tail; }
    Point head() const noexcept { return m_head; }
    KRRStroke* stroke() const noexcept { return m_stroke.get(); }
    KRRLineEnd* headLineEnd() const noexcept { return m_headLineEnd.get(); }
    KRRLineEnd* tailLineEnd() const noexcept { return m_tailLineEnd.get(); }
    bool defeatsAntialiasing() const noexcept { return m_defeatsAntialiasing; }
    bool strokeWidthScales() const noexcept { return m_strokeWidthScales; }
    Point temporaryOffset() const noexcept { return m_temporaryOffset; }

    float lineLength() const;
    /// Radians from tail to head.
    float angle() const;
    Point center() const;
    /// Whether the angle is within 0.0001° of a whole multiple of 90°.
    bool isAxisAligned() const;
    /// The same for multiples of 180°.
    bool _isHorizontal() const;

    // Changes erase the old area, change, make the bounds stale and invalidate the new area.
    void setHead(Point head);
    void setTail(Point tail);
    void setStroke(KRRStroke* stroke);
    void setHeadLineEnd(KRRLineEnd* lineEnd);
    void setTailLineEnd(KRRLineEnd* lineEnd);
    void setStrokeWidthScales(bool scales);
    /// Only stored: nothing is redrawn.
    void setDefeatsAntialiasing(bool defeats) noexcept { m_defeatsAntialiasing = defeats; }
    /// Both ends at once; moved together, the cached bounds move along instead of being computed
    /// again.
    void setHead(Point head, Point tail);

    // Moves and transforms of the two points.
    void offsetBy(Point delta) override;
    /// The smallest x and y of the two points land on the point.
    void offsetTo(Point point) override;
    /// Hands the transform to the renderable, then maps both points through it.
    void setTransform(const AffineTransformObject* transform) override;
    void scaleXBy(float sx, float sy, Point pivot) override;
    void rotateByRadians(float radians, Point pivot) override;
    /// Moves without redisplay until `discardTemporaryOffset`; a second offset replaces the
    /// first, it does not add to it.
    void temporarilyOffsetBy(Point delta) override;
    void discardTemporaryOffset() override;

    /// The renderable's opacity times the stroke colour's alpha.
    float opacity() const override;
    bool intersectsRect(const Rect& rect) override;
    /// Within half the stroke width (at least 3 units) of the segment, or inside a line end.
    bool containsPoint(Point point) override;
    void renderIntoContext(GraphicsContext& context) override;

    /// The ends as drawn: pulled back under the line ends and, for a snapped line, placed on the
    /// pixel grid of the context (whole canvas units without one).
    void _getTail(Point* tail, Point* head, const GraphicsContext* context) const;

protected:
    KRRLine();
    ~KRRLine() override;

    /// The box of the two points, an extent of 0 made 1.
    Rect computeGeometricBounds() override;
    /// The stroked body (caps left out) united with the line ends.
    Rect computeAlignmentBounds() override;

private:
    /// Places, fills or strokes the line end at the point, with a dot of the stroke width under it.
    void _renderLineEndStyle(KRRLineEnd* lineEnd, Point point, float angle) const;
    /// The outline of a line end placed at the point, or none.
    Ref<BezierPath> placedLineEnd(KRRLineEnd* lineEnd, Point point, float angle) const;

    Point m_tail;
    Point m_head;
    Ref<KRRStroke> m_stroke;
    Ref<KRRLineEnd> m_headLineEnd;
    Ref<KRRLineEnd> m_tailLineEnd;
    bool m_defeatsAntialiasing = true;
    bool m_strokeWidthScales = true;
    Point m_temporaryOffset;
};
