#pragma once

#include "AffineTransform.h"
#include "Geometry.h"
#include "Object.h"

#include <vector>

class BezierPath;

/// The outline text wraps around, as straight edges: the path flattened once, so that the layout's
/// many questions of where a line of text meets the outline are cheap. A polygon is refilled from a
/// new path and moved along with its drawable, never rebuilt for a move.
class KRRWrapPolygon : public Object {
    TV_OBJECT(KRRWrapPolygon)
public:
    static Ref<KRRWrapPolygon> make(const BezierPath& path);

    /// Replaces the outline; the self-intersection setting stays.
    void setBezierPath(const BezierPath& path);
    /// Whether the outline crosses itself, which the layout treats as an outline of several areas.
    bool intersectsSelf() const noexcept { return m_intersectsSelf; }
    void setIntersectsSelf(bool intersects) noexcept { m_intersectsSelf = intersects; }
    void transformUsingAffineTransform(const AffineTransform& transform);

    /// Where the segment from a to b first crosses the outline, walking from a; a itself when it
    /// crosses nowhere.
    Point intersectionPointBetween(Point a, Point b) const;

    /// The closed outlines, each as its corner points.
    const std::vector<std::vector<Point>>& outlines() const noexcept { return m_outlines; }
    /// The bounding box of the corners; the zero rectangle for no outline.
    Rect bounds() const noexcept;

protected:
    KRRWrapPolygon() = default;
    ~KRRWrapPolygon() override = default;

private:
    std::vector<std::vector<Point>> m_outlines;
    bool m_intersectsSelf = false;
};
