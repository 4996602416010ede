#include "KRRWrapPolygon.h"

#include "BezierPath.h"

#include <algorithm>
#include <cmath>
#include <limits>

TV_DEFINE_CLASS(KRRWrapPolygon, Object)

Ref<KRRWrapPolygon> KRRWrapPolygon::make(const BezierPath& path)
{
    Ref<KRRWrapPolygon> polygon = Ref<KRRWrapPolygon>::adopt(new KRRWrapPolygon);
    polygon->setBezierPath(path);
    return polygon;
}

void KRRWrapPolygon::setBezierPath(const BezierPath& path)
{
    m_outlines.clear();
    Ref<BezierPath> flat = path.bezierPathByFlatteningPath();
    std::vector<Point> current;
    const auto finish = [&] {
        if (current.size() >= 2)
            m_outlines.push_back(std::move(current));
        current.clear();
    };
    for (const BezierPath::Element& element : flat->elements()) {
        switch (element.type) {
        case BezierPath::ElementType::MoveTo:
            finish();
            current.push_back(element.points[0]);
            break;
        case BezierPath::ElementType::LineTo:
            current.push_back(element.points[0]);
            break;
        case BezierPath::ElementType::CurveTo:
            current.push_back(element.points[2]);
            break;
        case BezierPath::ElementType::ClosePath:
            finish();
            break;
        }
    }
    // Open subpaths wrap as if closed: text cannot flow into a shape through a gap.
    finish();
}

void KRRWrapPolygon::transformUsingAffineTransform(const AffineTransform& transform)
{
    for (std::vector<Point>& outline : m_outlines) {
        for (Point& point : outline)
            point = transformPoint(transform, point);
    }
}

Point KRRWrapPolygon::intersectionPointBetween(Point a, Point b) const
{
    const double dx = double(b.x) - a.x;
    const double dy = double(b.y) - a.y;
    double nearest = std::numeric_limits<double>::infinity();
    for (const std::vector<Point>& outline : m_outlines) {
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const Point p = outline[i];
            const Point q = outline[(i + 1) % outline.size()];
            const double ex = double(q.x) - p.x;
            const double ey = double(q.y) - p.y;
            const double denominator = dx * ey - dy * ex;
            if (denominator == 0)
                continue;
            const double fx = double(p.x) - a.x;
            const double fy = double(p.y) - a.y;
            const double t = (fx * ey - fy * ex) / denominator;
            const double u = (fx * dy - fy * dx) / denominator;
            if (t >= 0 && t <= 1 && u >= 0 && u <= 1 && t < nearest)
                nearest = t;
        }
    }
    if (!std::isfinite(nearest))
        return a;
    return Point{float(a.x + nearest * dx), float(a.y + nearest * dy)};
}

Rect KRRWrapPolygon::bounds() const noexcept
{
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const std::vector<Point>& outline : m_outlines) {
        for (const Point& point : outline) {
            if (!any) {
                minX = maxX = point.x;
                minY = maxY = point.y;
                any = true;
                continue;
            }
            minX = std::min(minX, point.x);
            maxX = std::max(maxX, point.x);
            minY = std::min(minY, point.y);
            maxY = std::max(maxY, point.y);
        }
    }
    return Rect::make(Point{minX, minY}, Size::make(maxX - minX, maxY - minY));
}
