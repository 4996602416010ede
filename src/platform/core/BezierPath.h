#pragma once

#include "AffineTransform.h"
#include "Geometry.h"
#include "Object.h"

#include <vector>

/// A path as documents store it: a list of move-to, line-to, cubic curve-to and close-path
/// elements in 32-bit float coordinates, with a winding rule. A plain value of the platform
/// layer; drawing code converts it to its own path at the drawing boundary.
///
/// It also carries the line attributes that stroking it uses (width, cap, join, miter limit, dash,
/// flatness); they are drawing settings, not part of its shape, so equality ignores them.
///
/// Equal to another path with the same elements, points and winding rule.
class BezierPath : public Object {
    TV_OBJECT(BezierPath)
public:
    enum class ElementType { MoveTo, LineTo, CurveTo, ClosePath };
    enum class WindingRule { NonZero, EvenOdd };
    enum class LineCap { Butt, Round, Square };
    enum class LineJoin { Miter, Round, Bevel };

    /// A curve-to holds its first control point, its second control point and its end point, in
    /// that order; a move-to or line-to holds one point; a close-path none.
    struct Element {
        ElementType type = ElementType::MoveTo;
        Point points[3];
        bool operator==(const Element& other) const noexcept;
    };

    static Ref<BezierPath> make();
    /// The rectangle as a closed path: from (minX, minY) along the minimum-y edge first. An empty
    /// or negative rectangle gives its four corners all the same.
    static Ref<BezierPath> bezierPathWithRect(const Rect& rect);
    /// The ellipse inscribed in the rectangle as four cubic curves, starting at (maxX, midY) and
    /// running towards (midX, maxY).
    static Ref<BezierPath> bezierPathWithOvalInRect(const Rect& rect);

    void moveToPoint(Point point);
    void lineToPoint(Point point);
    void curveToPoint(Point end, Point controlPoint1, Point controlPoint2);
    void closePath();
    void removeAllPoints() { m_elements.clear(); }
    void appendBezierPath(const BezierPath& path);
    void appendBezierPathWithRect(const Rect& rect);
    void appendBezierPathWithOvalInRect(const Rect& rect);
    /// A circular arc, angles in degrees measured from the +x axis towards +y, as cubic curves of
    /// at most a quarter turn each. Counter-clockwise (growing angles) the end angle is raised by
    /// whole turns until it is not below the start; clockwise it is lowered until it is not above
    /// it, so equal angles give no curve. The arc begins with a move to its start point on an
    /// empty path and with a line to it otherwise.
    void appendBezierPathWithArcWithCenter(Point center, float radius, float startAngle, float endAngle,
                                           bool clockwise);
    /// The end point of the last element; after a close, the start of that subpath. (0, 0) for
    /// an empty path.
    Point currentPoint() const noexcept;

    std::size_t elementCount() const noexcept { return m_elements.size(); }
    /// Raises a range exception past the end.
    const Element& elementAtIndex(std::size_t index) const;
    const std::vector<Element>& elements() const noexcept { return m_elements; }
    bool isEmpty() const noexcept { return m_elements.empty(); }

    WindingRule windingRule() const noexcept { return m_windingRule; }
    void setWindingRule(WindingRule rule) noexcept { m_windingRule = rule; }

    float lineWidth() const noexcept { return m_lineWidth; }
    void setLineWidth(float width) noexcept { m_lineWidth = width; }
    LineCap lineCapStyle() const noexcept { return m_lineCap; }
    void setLineCapStyle(LineCap cap) noexcept { m_lineCap = cap; }
    LineJoin lineJoinStyle() const noexcept { return m_lineJoin; }
    void setLineJoinStyle(LineJoin join) noexcept { m_lineJoin = join; }
    float miterLimit() const noexcept { return m_miterLimit; }
    void setMiterLimit(float limit) noexcept { m_miterLimit = limit; }
    /// The largest distance a flattened curve may stray from the true one; 0.6 by default.
    float flatness() const noexcept { return m_flatness; }
    void setFlatness(float flatness) noexcept { m_flatness = flatness; }
    /// Lengths of painted and unpainted runs, in the path's units; none draws a solid line.
    const std::vector<float>& lineDash() const noexcept { return m_dash; }
    float lineDashPhase() const noexcept { return m_dashPhase; }
    void setLineDash(std::vector<float> lengths, float phase);

    /// The box of every point of the elements, control points included; the zero rectangle for a
    /// path without points.
    Rect controlPointBounds() const noexcept;
    /// The tight box of the drawn outline: curves contribute their extreme points, not their
    /// control points. The zero rectangle for a path without points.
    Rect bounds() const noexcept;
    /// Whether the point lies inside the filled area by the path's winding rule. Every subpath is
    /// closed for the test; curves are flattened to a tenth of the flatness.
    bool containsPoint(Point point) const;
    /// Maps every point in place.
    void transformUsingAffineTransform(const AffineTransform& transform);
    /// A new path of move-to, line-to and close-path elements only, each curve replaced by lines
    /// that stray from it by at most the flatness. Keeps the winding rule and line attributes.
    Ref<BezierPath> bezierPathByFlatteningPath() const;

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override { return m_elements.size(); }
    /// One line per element: "moveto (0, 0)", "lineto (1, 0)", "curveto (…) (…) (…)", "closepath".
    QString description() const override;
    /// A new path with the same elements, winding rule and line attributes.
    Ref<Object> copy() const override;

protected:
    BezierPath() = default;

private:
    void copyLineAttributesFrom(const BezierPath& other);
    /// Calls `visit(element, start)` for each element with the point it starts from (the end of
    /// the one before, a close ending where its subpath began); answers the current point after
    /// the last.
    template <typename Visit>
    Point walkElements(Visit&& visit) const
    {
        Point current, subpathStart;
        for (const Element& element : m_elements) {
            visit(element, current);
            switch (element.type) {
            case ElementType::MoveTo:
                current = subpathStart = element.points[0];
                break;
            case ElementType::LineTo:
                current = element.points[0];
                break;
            case ElementType::CurveTo:
                current = element.points[2];
                break;
            case ElementType::ClosePath:
                current = subpathStart;
                break;
            }
        }
        return current;
    }
    /// Each subpath as a polyline; a close starts a new one at the closed subpath's start.
    std::vector<std::vector<Point>> flattenedSubpaths(double flatness) const;

    std::vector<Element> m_elements;
    WindingRule m_windingRule = WindingRule::NonZero;
    float m_lineWidth = 1;
    LineCap m_lineCap = LineCap::Butt;
    LineJoin m_lineJoin = LineJoin::Miter;
    float m_miterLimit = 10;
    float m_flatness = 0.6f;
    std::vector<float> m_dash;
    float m_dashPhase = 0;
protected:
    ~BezierPath() override = default;
};
