#include "BezierPath.h"

#include "Exception.h"
#include "Format.h"

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(BezierPath, Object)

bool BezierPath::Element::operator==(const Element& other) const noexcept
{
    if (type != other.type)
        return false;
    const int used = type == ElementType::CurveTo ? 3 : type == ElementType::ClosePath ? 0 : 1;
    for (int i = 0; i < used; ++i) {
        if (!(points[i] == other.points[i]))
            return false;
    }
    return true;
}

Ref<BezierPath> BezierPath::make()
{
    return Ref<BezierPath>::adopt(new BezierPath);
}

void BezierPath::moveToPoint(Point point)
{
    m_elements.push_back(Element{ElementType::MoveTo, {point, {}, {}}});
}

void BezierPath::lineToPoint(Point point)
{
    m_elements.push_back(Element{ElementType::LineTo, {point, {}, {}}});
}

void BezierPath::curveToPoint(Point end, Point controlPoint1, Point controlPoint2)
{
    m_elements.push_back(Element{ElementType::CurveTo, {controlPoint1, controlPoint2, end}});
}

void BezierPath::closePath()
{
    m_elements.push_back(Element{ElementType::ClosePath, {}});
}

const BezierPath::Element& BezierPath::elementAtIndex(std::size_t index) const
{
    if (index >= m_elements.size())
        raiseException(ExceptionName::Range, formatted("-[BezierPath elementAtIndex:]: index %lu beyond bounds %lu",
                                                       static_cast<unsigned long>(index),
                                                       static_cast<unsigned long>(m_elements.size())));
    return m_elements[index];
}

bool BezierPath::isEqual(const Object* other) const
{
    auto* path = dynamic_cast<const BezierPath*>(other);
    return path && path->m_windingRule == m_windingRule && path->m_elements == m_elements;
}

QString BezierPath::description() const
{
    QString text;
    auto point = [](Point p) { return formatted("(%g, %g)", double(p.x), double(p.y)); };
    for (const Element& element : m_elements) {
        switch (element.type) {
        case ElementType::MoveTo:
            text += QStringLiteral("moveto ") + point(element.points[0]);
            break;
        case ElementType::LineTo:
            text += QStringLiteral("lineto ") + point(element.points[0]);
            break;
        case ElementType::CurveTo:
            text += QStringLiteral("curveto ") + point(element.points[0]) + u' ' + point(element.points[1]) + u' '
                + point(element.points[2]);
            break;
        case ElementType::ClosePath:
            text += QStringLiteral("closepath");
            break;
        }
        text += u'\n';
    }
    return text;
}

Ref<Object> BezierPath::copy() const
{
    Ref<BezierPath> path = make();
    path->m_elements = m_elements;
    path->m_windingRule = m_windingRule;
    path->copyLineAttributesFrom(*this);
    return path;
}

void BezierPath::copyLineAttributesFrom(const BezierPath& other)
{
    m_lineWidth = other.m_lineWidth;
    m_lineCap = other.m_lineCap;
    m_lineJoin = other.m_lineJoin;
    m_miterLimit = other.m_miterLimit;
    m_flatness = other.m_flatness;
    m_dash = other.m_dash;
    m_dashPhase = other.m_dashPhase;
}

namespace {

// The cubic's ellipse constant: control points at this fraction of the radius put the midpoint
// of each quarter on the true ellipse.
constexpr float kBezierPathOvalKappa = 0.5522847498f;

Point bezierPathCubicPoint(Point p0, Point p1, Point p2, Point p3, double t)
{
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {float(a * p0.x + b * p1.x + c * p2.x + d * p3.x), float(a * p0.y + b * p1.y + c * p2.y + d * p3.y)};
}

// Parameters in (0, 1) where one coordinate of the cubic has a zero derivative.
void bezierPathCubicExtrema(double p0, double p1, double p2, double p3, std::vector<double>& out)
{
    const double a = -p0 + 3 * p1 - 3 * p2 + p3;
    const double b = 2 * (p0 - 2 * p1 + p2);
    const double c = p1 - p0;
    auto take = [&out](double t) {
        if (t > 0 && t < 1)
            out.push_back(t);
    };
    if (std::fabs(a) < 1e-12) {
        if (std::fabs(b) > 1e-12)
            take(-c / b);
        return;
    }
    const double discriminant = b * b - 4 * a * c;
    if (discriminant < 0)
        return;
    const double root = std::sqrt(discriminant);
    take((-b + root) / (2 * a));
    take((-b - root) / (2 * a));
}

double bezierPathDistanceToLine(Point p, Point a, Point b)
{
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double length = std::hypot(dx, dy);
    if (length == 0)
        return std::hypot(double(p.x) - a.x, double(p.y) - a.y);
    return std::fabs((double(p.x) - a.x) * dy - (double(p.y) - a.y) * dx) / length;
}

void bezierPathFlattenCubic(Point p0, Point p1, Point p2, Point p3, double flatness, int depth,
                            std::vector<Point>& out)
{
    const bool flat = bezierPathDistanceToLine(p1, p0, p3) <= flatness
        && bezierPathDistanceToLine(p2, p0, p3) <= flatness;
    if (flat || depth >= 16) {
        out.push_back(p3);
        return;
    }
    auto mid = [](Point a, Point b) { return Point{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}; };
    const Point p01 = mid(p0, p1), p12 = mid(p1, p2), p23 = mid(p2, p3);
    const Point p012 = mid(p01, p12), p123 = mid(p12, p23);
    const Point m = mid(p012, p123);
    bezierPathFlattenCubic(p0, p01, p012, m, flatness, depth + 1, out);
    bezierPathFlattenCubic(m, p123, p23, p3, flatness, depth + 1, out);
}

// The box of the points added; the zero rectangle without any.
struct BezierPathBox {
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;

    void add(Point p)
    {
        if (!any) {
            minX = maxX = p.x;
            minY = maxY = p.y;
            any = true;
            return;
        }
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    Rect rect() const { return any ? Rect::makeXYWH(minX, minY, maxX - minX, maxY - minY) : Rect::zero(); }
};

} // namespace

Ref<BezierPath> BezierPath::bezierPathWithRect(const Rect& rect)
{
    Ref<BezierPath> path = make();
    path->appendBezierPathWithRect(rect);
    return path;
}

Ref<BezierPath> BezierPath::bezierPathWithOvalInRect(const Rect& rect)
{
    Ref<BezierPath> path = make();
    path->appendBezierPathWithOvalInRect(rect);
    return path;
}

void BezierPath::appendBezierPath(const BezierPath& path)
{
    m_elements.insert(m_elements.end(), path.m_elements.begin(), path.m_elements.end());
}

void BezierPath::appendBezierPathWithRect(const Rect& rect)
{
    moveToPoint({rect.minX(), rect.minY()});
    lineToPoint({rect.maxX(), rect.minY()});
    lineToPoint({rect.maxX(), rect.maxY()});
    lineToPoint({rect.minX(), rect.maxY()});
    closePath();
}

void BezierPath::appendBezierPathWithOvalInRect(const Rect& rect)
{
    const float rx = rect.width() * 0.5f, ry = rect.height() * 0.5f;
    const float cx = rect.minX() + rx, cy = rect.minY() + ry;
    const float kx = rx * kBezierPathOvalKappa, ky = ry * kBezierPathOvalKappa;
    moveToPoint({cx + rx, cy});
    curveToPoint({cx, cy + ry}, {cx + rx, cy + ky}, {cx + kx, cy + ry});
    curveToPoint({cx - rx, cy}, {cx - kx, cy + ry}, {cx - rx, cy + ky});
    curveToPoint({cx, cy - ry}, {cx - rx, cy - ky}, {cx - kx, cy - ry});
    curveToPoint({cx + rx, cy}, {cx + kx, cy - ry}, {cx + rx, cy - ky});
    closePath();
}

void BezierPath::appendBezierPathWithArcWithCenter(Point center, float radius, float startAngle, float endAngle,
                                                   bool clockwise)
{
    double start = startAngle, end = endAngle;
    if (clockwise) {
        while (end > start)
            end -= 360.0;
    } else {
        while (end < start)
            end += 360.0;
    }
    constexpr double degreesToRadians = 3.14159265358979323846 / 180.0;
    const auto pointAt = [&](double degrees) {
        const double radians = degrees * degreesToRadians;
        return Point{float(center.x + radius * std::cos(radians)), float(center.y + radius * std::sin(radians))};
    };
    if (m_elements.empty())
        moveToPoint(pointAt(start));
    else
        lineToPoint(pointAt(start));
    const double sweep = end - start;
    const int segments = int(std::ceil(std::abs(sweep) / 90.0 - 1e-9));
    for (int i = 0; i < segments; ++i) {
        const double a0 = start + sweep * i / segments;
        const double a1 = start + sweep * (i + 1) / segments;
        // The control points lie on the tangents at a distance that makes the curve's midpoint
        // fall on the circle: 4/3 · tan(θ/4) of the radius.
        const double k = 4.0 / 3.0 * std::tan((a1 - a0) * degreesToRadians / 4.0) * radius;
        const double r0 = a0 * degreesToRadians, r1 = a1 * degreesToRadians;
        const Point p0 = pointAt(a0), p1 = pointAt(a1);
        curveToPoint(p1, {float(p0.x - k * std::sin(r0)), float(p0.y + k * std::cos(r0))},
                     {float(p1.x + k * std::sin(r1)), float(p1.y - k * std::cos(r1))});
    }
}

Point BezierPath::currentPoint() const noexcept
{
    return walkElements([](const Element&, Point) {});
}

void BezierPath::setLineDash(std::vector<float> lengths, float phase)
{
    m_dash = std::move(lengths);
    m_dashPhase = phase;
}

Rect BezierPath::controlPointBounds() const noexcept
{
    BezierPathBox box;
    for (const Element& element : m_elements) {
        const int used = element.type == ElementType::CurveTo ? 3 : element.type == ElementType::ClosePath ? 0 : 1;
        for (int i = 0; i < used; ++i)
            box.add(element.points[i]);
    }
    return box.rect();
}

Rect BezierPath::bounds() const noexcept
{
    BezierPathBox box;
    auto add = [&box](Point p) { box.add(p); };
    std::vector<double> extrema;
    walkElements([&](const Element& element, Point start) {
        switch (element.type) {
        case ElementType::MoveTo:
        case ElementType::LineTo:
            add(element.points[0]);
            break;
        case ElementType::CurveTo: {
            const Point p1 = element.points[0], p2 = element.points[1], p3 = element.points[2];
            add(p3);
            extrema.clear();
            bezierPathCubicExtrema(start.x, p1.x, p2.x, p3.x, extrema);
            bezierPathCubicExtrema(start.y, p1.y, p2.y, p3.y, extrema);
            for (double t : extrema)
                add(bezierPathCubicPoint(start, p1, p2, p3, t));
            break;
        }
        case ElementType::ClosePath:
            break;
        }
    });
    return box.rect();
}

std::vector<std::vector<Point>> BezierPath::flattenedSubpaths(double flatness) const
{
    std::vector<std::vector<Point>> subpaths;
    Point subpathStart;
    walkElements([&](const Element& element, Point start) {
        if (element.type == ElementType::MoveTo) {
            subpathStart = element.points[0];
            subpaths.push_back({subpathStart});
            return;
        }
        if (element.type == ElementType::ClosePath) {
            subpaths.push_back({subpathStart});
            return;
        }
        if (subpaths.empty())
            subpaths.push_back({start});
        if (element.type == ElementType::LineTo)
            subpaths.back().push_back(element.points[0]);
        else
            bezierPathFlattenCubic(start, element.points[0], element.points[1], element.points[2], flatness, 0,
                                   subpaths.back());
    });
    return subpaths;
}

bool BezierPath::containsPoint(Point point) const
{
    const double flatness = std::max(double(m_flatness) * 0.1, 1e-3);
    int winding = 0;
    int crossings = 0;
    const double px = point.x, py = point.y;
    for (const std::vector<Point>& polygon : flattenedSubpaths(flatness)) {
        const std::size_t count = polygon.size();
        if (count < 2)
            continue;
        for (std::size_t i = 0; i < count; ++i) {
            const Point a = polygon[i];
            const Point b = polygon[(i + 1) % count];
            const double ay = a.y, by = b.y;
            if ((ay <= py) == (by <= py))
                continue;
            const double x = a.x + (py - ay) * (double(b.x) - a.x) / (by - ay);
            if (x <= px)
                continue;
            ++crossings;
            winding += by > ay ? 1 : -1;
        }
    }
    return m_windingRule == WindingRule::EvenOdd ? (crossings % 2) == 1 : winding != 0;
}

void BezierPath::transformUsingAffineTransform(const AffineTransform& transform)
{
    for (Element& element : m_elements) {
        for (Point& p : element.points)
            p = ::transformPoint(transform, p);
    }
}

Ref<BezierPath> BezierPath::bezierPathByFlatteningPath() const
{
    Ref<BezierPath> path = make();
    path->m_windingRule = m_windingRule;
    path->copyLineAttributesFrom(*this);
    std::vector<Point> points;
    const double flatness = m_flatness > 0 ? double(m_flatness) : 0.6;
    walkElements([&](const Element& element, Point start) {
        if (element.type != ElementType::CurveTo) {
            path->m_elements.push_back(element);
            return;
        }
        points.clear();
        bezierPathFlattenCubic(start, element.points[0], element.points[1], element.points[2], flatness, 0, points);
        for (Point p : points)
            path->lineToPoint(p);
    });
    return path;
}
