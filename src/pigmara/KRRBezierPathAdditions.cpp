#include "KRRBezierPathAdditions.h"

#include "KRRBezierPath.h"
#include "KRRUtility.h"

#include "BezierPath.h"
#include "DrawingQt.h"
#include "GraphicsContext.h"

#include <QPainterPathStroker>

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace {

using Element = BezierPath::Element;
using ElementType = BezierPath::ElementType;

struct PathAddPoint {
    double x = 0;
    double y = 0;
};

PathAddPoint pathAddLerp(PathAddPoint a, PathAddPoint b, double t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

/// One drawing element as a cubic: a line's control points sit at its thirds, so the cubic's
/// parameter is the fraction of the line's length.
struct PathAddCubic {
    PathAddPoint p[4];
};

PathAddPoint pathAddFromPoint(Point point)
{
    return {double(point.x), double(point.y)};
}

PathAddCubic pathAddLineCubic(PathAddPoint a, PathAddPoint b)
{
    return {{a, pathAddLerp(a, b, 1.0 / 3), pathAddLerp(a, b, 2.0 / 3), b}};
}

/// Splits at t by de Casteljau: the part before into `left`, the part after into `right`.
void pathAddSplit(const PathAddCubic& c, double t, PathAddCubic* left, PathAddCubic* right)
{
    const PathAddPoint ab = pathAddLerp(c.p[0], c.p[1], t);
    const PathAddPoint bc = pathAddLerp(c.p[1], c.p[2], t);
    const PathAddPoint cd = pathAddLerp(c.p[2], c.p[3], t);
    const PathAddPoint abc = pathAddLerp(ab, bc, t);
    const PathAddPoint bcd = pathAddLerp(bc, cd, t);
    const PathAddPoint mid = pathAddLerp(abc, bcd, t);
    if (left)
        *left = {{c.p[0], ab, abc, mid}};
    if (right)
        *right = {{mid, bcd, cd, c.p[3]}};
}

/// The part of the cubic between t0 and t1; when t1 lies before t0 the part runs backwards.
PathAddCubic pathAddPiece(const PathAddCubic& c, double t0, double t1)
{
    if (t1 < t0) {
        const PathAddCubic forward = pathAddPiece(c, t1, t0);
        return {{forward.p[3], forward.p[2], forward.p[1], forward.p[0]}};
    }
    PathAddCubic before;
    pathAddSplit(c, t1, &before, nullptr);
    if (t1 == 0)
        return before;
    PathAddCubic piece;
    pathAddSplit(before, t0 / t1, nullptr, &piece);
    return piece;
}

/// A drawing element of a path with the point it starts from: a line, a curve, or a close drawn
/// as the line back to its subpath's start.
struct PathAddSegment {
    int index = 0;
    PathAddCubic cubic;
};

std::vector<PathAddSegment> pathAddSegments(const BezierPath& path)
{
    std::vector<PathAddSegment> segments;
    PathAddPoint current, subpathStart;
    const std::vector<Element>& elements = path.elements();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const Element& element = elements[i];
        switch (element.type) {
        case ElementType::MoveTo:
            current = subpathStart = pathAddFromPoint(element.points[0]);
            break;
        case ElementType::LineTo: {
            const PathAddPoint end = pathAddFromPoint(element.points[0]);
            segments.push_back({int(i), pathAddLineCubic(current, end)});
            current = end;
            break;
        }
        case ElementType::CurveTo: {
            const PathAddPoint end = pathAddFromPoint(element.points[2]);
            segments.push_back({int(i),
                                {{current, pathAddFromPoint(element.points[0]), pathAddFromPoint(element.points[1]), end}}});
            current = end;
            break;
        }
        case ElementType::ClosePath:
            segments.push_back({int(i), pathAddLineCubic(current, subpathStart)});
            current = subpathStart;
            break;
        }
    }
    return segments;
}

struct PathAddBox {
    double minX, minY, maxX, maxY;
};

PathAddBox pathAddBoxOf(const PathAddCubic& c)
{
    PathAddBox box{c.p[0].x, c.p[0].y, c.p[0].x, c.p[0].y};
    for (const PathAddPoint& p : c.p) {
        box.minX = std::min(box.minX, p.x);
        box.minY = std::min(box.minY, p.y);
        box.maxX = std::max(box.maxX, p.x);
        box.maxY = std::max(box.maxY, p.y);
    }
    return box;
}

double pathAddDistanceToLine(PathAddPoint p, PathAddPoint a, PathAddPoint b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    if (length == 0)
        return std::hypot(p.x - a.x, p.y - a.y);
    return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / length;
}

/// Flat enough to stand for its chord: both control points within a ten-thousandth of a unit.
bool pathAddIsFlat(const PathAddCubic& c)
{
    constexpr double tolerance = 1e-4;
    return pathAddDistanceToLine(c.p[1], c.p[0], c.p[3]) < tolerance
        && pathAddDistanceToLine(c.p[2], c.p[0], c.p[3]) < tolerance;
}

struct PathAddCrossing {
    PathAddPoint point;
    double t;
};

/// The crossing of the chords a0–a1 and b0–b1 as the parameter along the first, or false when
/// they are parallel or miss each other.
bool pathAddChordCrossing(PathAddPoint a0, PathAddPoint a1, PathAddPoint b0, PathAddPoint b1, double* s)
{
    const double rx = a1.x - a0.x, ry = a1.y - a0.y;
    const double qx = b1.x - b0.x, qy = b1.y - b0.y;
    const double denominator = rx * qy - ry * qx;
    if (denominator == 0)
        return false;
    const double wx = b0.x - a0.x, wy = b0.y - a0.y;
    const double u = (wx * ry - wy * rx) / denominator;
    const double v = (wx * qy - wy * qx) / denominator;
    constexpr double slack = 1e-9;
    if (u < -slack || u > 1 + slack || v < -slack || v > 1 + slack)
        return false;
    *s = std::clamp(v, 0.0, 1.0);
    return true;
}

/// Subdivides both curves while their boxes overlap, the larger first, until both are flat; the
/// crossings of the flat pieces are the curves' crossings, with the first curve's parameter.
void pathAddIntersect(const PathAddCubic& a, double a0, double a1, const PathAddCubic& b, int depth,
                      std::vector<PathAddCrossing>& out)
{
    const PathAddBox boxA = pathAddBoxOf(a);
    const PathAddBox boxB = pathAddBoxOf(b);
    constexpr double touch = 1e-9;
    if (boxA.maxX < boxB.minX - touch || boxB.maxX < boxA.minX - touch || boxA.maxY < boxB.minY - touch
        || boxB.maxY < boxA.minY - touch)
        return;
    const bool flatA = pathAddIsFlat(a);
    const bool flatB = pathAddIsFlat(b);
    // Beyond this depth the pieces are far below float precision.
    constexpr int maximumDepth = 60;
    if ((flatA && flatB) || depth >= maximumDepth) {
        double s = 0;
        if (pathAddChordCrossing(a.p[0], a.p[3], b.p[0], b.p[3], &s))
            out.push_back({pathAddLerp(a.p[0], a.p[3], s), a0 + (a1 - a0) * s});
        return;
    }
    const double sizeA = std::max(boxA.maxX - boxA.minX, boxA.maxY - boxA.minY);
    const double sizeB = std::max(boxB.maxX - boxB.minX, boxB.maxY - boxB.minY);
    if (!flatA && (flatB || sizeA >= sizeB)) {
        PathAddCubic left, right;
        pathAddSplit(a, 0.5, &left, &right);
        const double mid = (a0 + a1) * 0.5;
        pathAddIntersect(left, a0, mid, b, depth + 1, out);
        pathAddIntersect(right, mid, a1, b, depth + 1, out);
        return;
    }
    PathAddCubic left, right;
    pathAddSplit(b, 0.5, &left, &right);
    pathAddIntersect(a, a0, a1, left, depth + 1, out);
    pathAddIntersect(a, a0, a1, right, depth + 1, out);
}

Point pathAddToPoint(PathAddPoint p)
{
    return {float(p.x), float(p.y)};
}

/// The first point of the path's first element; (0, 0) for an empty path or one that begins with
/// a close.
Point pathAddFirstPoint(const BezierPath& path)
{
    if (path.isEmpty())
        return {};
    const Element& first = path.elements().front();
    return first.type == ElementType::ClosePath ? Point{} : first.points[0];
}

void pathAddSnapPoint(Point& point, const AffineTransform& toDevice, const AffineTransform& toUser, float offset)
{
    Point device = transformPoint(toDevice, point);
    device.x = KRRRound(device.x) + offset;
    device.y = KRRRound(device.y) + offset;
    point = transformPoint(toUser, device);
}

Ref<BezierPath> pathAddAliased(BezierPath& self, const AffineTransform& toDevice, float width)
{
    if (self.isEmpty() || width != std::trunc(width) || !std::isfinite(width))
        return Ref<BezierPath>::retain(&self);
    const std::optional<AffineTransform> toUser = invert(toDevice);
    if (!toUser)
        return Ref<BezierPath>::retain(&self);
    // An odd number of pixels is centred on a pixel, an even one on the corner between pixels.
    const float offset = std::fmod(std::fabs(width), 2.0f) == 1.0f ? 0.5f : 0.0f;
    Ref<KRRBezierPath> aliased = KRRBezierPath::bezierPathWithPath(self);
    aliased->removeAllPoints();
    for (Element element : self.elements()) {
        const int count = element.type == ElementType::CurveTo ? 3 : element.type == ElementType::ClosePath ? 0 : 1;
        for (int i = 0; i < count; ++i)
            pathAddSnapPoint(element.points[i], toDevice, *toUser, offset);
        switch (element.type) {
        case ElementType::MoveTo:
            aliased->moveToPoint(element.points[0]);
            break;
        case ElementType::LineTo:
            aliased->lineToPoint(element.points[0]);
            break;
        case ElementType::CurveTo:
            aliased->curveToPoint(element.points[2], element.points[0], element.points[1]);
            break;
        case ElementType::ClosePath:
            aliased->closePath();
            break;
        }
    }
    return aliased;
}

/// The unit tangent at the start (t = 0) or the end (t = 1) of a segment, from the first control
/// point that differs from the end; false for a segment of one point.
bool pathAddTangent(const PathAddCubic& c, bool atEnd, PathAddPoint* tangent)
{
    const PathAddPoint& from = atEnd ? c.p[3] : c.p[0];
    for (int k = 1; k <= 3; ++k) {
        const PathAddPoint& other = atEnd ? c.p[3 - k] : c.p[k];
        const double dx = atEnd ? from.x - other.x : other.x - from.x;
        const double dy = atEnd ? from.y - other.y : other.y - from.y;
        const double length = std::hypot(dx, dy);
        if (length > 0) {
            *tangent = {dx / length, dy / length};
            return true;
        }
    }
    return false;
}

/// Where the outer edges of a stroke of half width h meet at a corner entered along `in` and
/// left along `out`; false when the corner is straight, turns back on itself, or its miter would
/// exceed the limit (the stroke is then bevelled there).
bool pathAddMiterPoint(PathAddPoint corner, PathAddPoint in, PathAddPoint out, double h, double limit,
                       PathAddPoint* miter)
{
    const double cross = in.x * out.y - in.y * out.x;
    if (std::fabs(cross) < 1e-12)
        return false;
    // The outer side lies opposite the turn.
    const double side = cross > 0 ? 1 : -1;
    const PathAddPoint n1{in.y * side, -in.x * side};
    const PathAddPoint n2{out.y * side, -out.x * side};
    const double dot = n1.x * n2.x + n1.y * n2.y;
    if (1 + dot <= 1e-12)
        return false;
    const double ratio = std::sqrt(2 / (1 + dot));
    if (ratio > limit)
        return false;
    const double k = h / (1 + dot);
    *miter = {corner.x + (n1.x + n2.x) * k, corner.y + (n1.y + n2.y) * k};
    return true;
}

Rect pathAddGrowToPoint(const Rect& rect, PathAddPoint p)
{
    const float x = float(p.x), y = float(p.y);
    const float minX = std::min(rect.minX(), x), minY = std::min(rect.minY(), y);
    const float maxX = std::max(rect.maxX(), x), maxY = std::max(rect.maxY(), y);
    return Rect::makeXYWH(minX, minY, maxX - minX, maxY - minY);
}

/// Adds the miter point of every corner of the path: between consecutive drawing elements of a
/// subpath, and where a closed subpath meets its start.
Rect pathAddWithMiters(const BezierPath& path, Rect bounds)
{
    const double h = double(path.lineWidth()) * 0.5;
    const double limit = double(path.miterLimit());
    PathAddCubic previous{};
    bool hasPrevious = false;
    PathAddCubic first{};
    bool hasFirst = false;
    auto corner = [&](const PathAddCubic& before, const PathAddCubic& after) {
        PathAddPoint in, out, miter;
        if (pathAddTangent(before, true, &in) && pathAddTangent(after, false, &out)
            && pathAddMiterPoint(before.p[3], in, out, h, limit, &miter))
            bounds = pathAddGrowToPoint(bounds, miter);
    };
    PathAddPoint current, subpathStart;
    for (const Element& element : path.elements()) {
        PathAddCubic segment;
        switch (element.type) {
        case ElementType::MoveTo:
            current = subpathStart = pathAddFromPoint(element.points[0]);
            hasPrevious = hasFirst = false;
            continue;
        case ElementType::LineTo:
            segment = pathAddLineCubic(current, pathAddFromPoint(element.points[0]));
            break;
        case ElementType::CurveTo:
            segment = {{current, pathAddFromPoint(element.points[0]), pathAddFromPoint(element.points[1]),
                        pathAddFromPoint(element.points[2])}};
            break;
        case ElementType::ClosePath:
            segment = pathAddLineCubic(current, subpathStart);
            break;
        }
        if (hasPrevious)
            corner(previous, segment);
        if (!hasFirst) {
            first = segment;
            hasFirst = true;
        }
        previous = segment;
        hasPrevious = true;
        current = segment.p[3];
        if (element.type == ElementType::ClosePath) {
            corner(segment, first);
            hasPrevious = hasFirst = false;
        }
    }
    return bounds;
}

double pathAddSegmentDistance(PathAddPoint p, PathAddPoint a, PathAddPoint b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    double t = 0;
    if (lengthSquared > 0)
        t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

/// Calls `visit(a, b)` for each straight segment of the flattened path, closing lines included.
template <typename Visit>
bool pathAddAnyFlatSegment(const BezierPath& path, Visit&& visit)
{
    Ref<BezierPath> flat = path.bezierPathByFlatteningPath();
    Point current, subpathStart;
    for (const Element& element : flat->elements()) {
        switch (element.type) {
        case ElementType::MoveTo:
            current = subpathStart = element.points[0];
            break;
        case ElementType::LineTo:
            if (visit(current, element.points[0]))
                return true;
            current = element.points[0];
            break;
        case ElementType::CurveTo:
            // A flattened path has none; its end point stands for it all the same.
            if (visit(current, element.points[2]))
                return true;
            current = element.points[2];
            break;
        case ElementType::ClosePath:
            if (visit(current, subpathStart))
                return true;
            current = subpathStart;
            break;
        }
    }
    return false;
}

void pathAddAppendCubic(BezierPath& path, const PathAddCubic& c, bool isLine)
{
    if (isLine)
        path.lineToPoint(pathAddToPoint(c.p[3]));
    else
        path.curveToPoint(pathAddToPoint(c.p[3]), pathAddToPoint(c.p[1]), pathAddToPoint(c.p[2]));
}

} // namespace

bool KRRIntersectionSort(const KRRPathIntersection& a, const KRRPathIntersection& b) noexcept
{
    if (a.segment != b.segment)
        return a.segment < b.segment;
    return a.t < b.t;
}

bool isOpen(const BezierPath& self)
{
    if (self.isEmpty())
        return false;
    // Drawing before any move starts a subpath of its own.
    int subpaths = self.elements().front().type == ElementType::MoveTo ? 0 : 1;
    for (const Element& element : self.elements()) {
        if (element.type == ElementType::ClosePath)
            return false;
        subpaths += element.type == ElementType::MoveTo;
    }
    return subpaths == 1 && !(pathAddFirstPoint(self) == self.currentPoint());
}

bool effectivelyClosed(const BezierPath& self)
{
    const std::vector<Element>& elements = self.elements();
    for (const Element& element : elements) {
        if (element.type == ElementType::ClosePath)
            return true;
    }
    return elements.size() > 1 && elements.front().type == ElementType::MoveTo
        && self.currentPoint() == elements.front().points[0];
}

Ref<BezierPath> aliasedPathInContext(BezierPath& self, const GraphicsContext& context, float effectiveStrokeWidth)
{
    return pathAddAliased(self, context.ctm(), effectiveStrokeWidth);
}

Ref<BezierPath> aliasedPathWithViewScale(BezierPath& self, float viewScale, float effectiveStrokeWidth)
{
    return pathAddAliased(self, AffineTransform::scale(viewScale, viewScale), effectiveStrokeWidth);
}

Rect boundsIncludingStroke(const BezierPath& self)
{
    if (self.isEmpty())
        return Rect::zero();
    const float width = self.lineWidth();
    const float grow = (self.lineCapStyle() == BezierPath::LineCap::Square ? 0.71f : 0.5f) * width;
    Rect bounds = self.bounds();
    bounds = Rect::makeXYWH(bounds.minX() - grow, bounds.minY() - grow, bounds.width() + 2 * grow,
                            bounds.height() + 2 * grow);
    if (self.lineJoinStyle() == BezierPath::LineJoin::Miter)
        bounds = pathAddWithMiters(self, bounds);
    return bounds;
}

Ref<BezierPath> outlineStroke(const BezierPath& self)
{
    QPainterPathStroker stroker;
    const float width = self.lineWidth();
    stroker.setWidth(width);
    switch (self.lineCapStyle()) {
    case BezierPath::LineCap::Butt:
        stroker.setCapStyle(Qt::FlatCap);
        break;
    case BezierPath::LineCap::Round:
        stroker.setCapStyle(Qt::RoundCap);
        break;
    case BezierPath::LineCap::Square:
        stroker.setCapStyle(Qt::SquareCap);
        break;
    }
    switch (self.lineJoinStyle()) {
    case BezierPath::LineJoin::Miter:
        stroker.setJoinStyle(Qt::MiterJoin);
        break;
    case BezierPath::LineJoin::Round:
        stroker.setJoinStyle(Qt::RoundJoin);
        break;
    case BezierPath::LineJoin::Bevel:
        stroker.setJoinStyle(Qt::BevelJoin);
        break;
    }
    stroker.setMiterLimit(self.miterLimit());
    // Qt measures dashes in line widths; the path measures them in its own units.
    if (!self.lineDash().empty() && width > 0) {
        QList<qreal> dashes;
        for (float length : self.lineDash())
            dashes.append(qreal(length) / width);
        stroker.setDashPattern(dashes);
        stroker.setDashOffset(qreal(self.lineDashPhase()) / width);
    }
    QPainterPath source = toQPainterPath(self);
    Ref<BezierPath> outline = fromQPainterPath(stroker.createStroke(source));
    outline->setWindingRule(BezierPath::WindingRule::NonZero);
    return outline;
}

void addIntersectionsWithPath(const BezierPath& self, const BezierPath& path, std::vector<KRRPathIntersection>& out)
{
    const std::vector<PathAddSegment> mine = pathAddSegments(self);
    const std::vector<PathAddSegment> theirs = pathAddSegments(path);
    for (const PathAddSegment& a : mine) {
        std::vector<PathAddCrossing> crossings;
        for (const PathAddSegment& b : theirs)
            pathAddIntersect(a.cubic, 0, 1, b.cubic, 0, crossings);
        std::sort(crossings.begin(), crossings.end(),
                  [](const PathAddCrossing& x, const PathAddCrossing& y) { return x.t < y.t; });
        // Neighbouring flat pieces, and neighbouring elements of the other path, that share a
        // crossing on their joint report it twice.
        double lastT = -1;
        for (const PathAddCrossing& crossing : crossings) {
            if (lastT >= 0 && crossing.t - lastT < 1e-6)
                continue;
            lastT = crossing.t;
            out.push_back({pathAddToPoint(crossing.point), a.index, float(crossing.t)});
        }
    }
}

void appendBezierPath(BezierPath& self, const BezierPath& path, int fromSegment, float t1, int toSegment, float t2,
                      bool withoutMove)
{
    const int count = int(path.elementCount());
    if (count == 0)
        return;
    int first = fromSegment;
    double startT = t1;
    if (first <= 0 || first >= count) {
        first = 0;
        startT = 0;
    }
    int last = toSegment;
    double endT = t2;
    if (last <= 0 || last >= count) {
        last = count - 1;
        endT = 1;
    }
    if (last < first)
        return;

    const std::vector<Element>& elements = path.elements();
    // The start point of every element and the move of its subpath.
    PathAddPoint current, subpathStart;
    int subpathMove = -1;
    bool started = false;
    auto begin = [&](PathAddPoint point) {
        if (!withoutMove || self.isEmpty())
            self.moveToPoint(pathAddToPoint(point));
        started = true;
    };
    for (int i = 0; i <= last; ++i) {
        const Element& element = elements[std::size_t(i)];
        const double from = i == first ? startT : 0;
        const double to = i == last ? endT : 1;
        PathAddCubic cubic{};
        bool isLine = true;
        switch (element.type) {
        case ElementType::MoveTo:
            current = subpathStart = pathAddFromPoint(element.points[0]);
            subpathMove = i;
            if (i >= first) {
                if (!started)
                    begin(current);
                else
                    self.moveToPoint(element.points[0]);
            }
            continue;
        case ElementType::LineTo:
            cubic = pathAddLineCubic(current, pathAddFromPoint(element.points[0]));
            break;
        case ElementType::CurveTo:
            cubic = {{current, pathAddFromPoint(element.points[0]), pathAddFromPoint(element.points[1]),
                      pathAddFromPoint(element.points[2])}};
            isLine = false;
            break;
        case ElementType::ClosePath:
            cubic = pathAddLineCubic(current, subpathStart);
            break;
        }
        current = cubic.p[3];
        if (i < first)
            continue;
        const PathAddCubic piece = (from == 0 && to == 1) ? cubic : pathAddPiece(cubic, from, to);
        if (!started)
            begin(piece.p[0]);
        // A close stays a close only when the whole subpath it closes was appended.
        if (element.type == ElementType::ClosePath && subpathMove >= first && from == 0 && to == 1)
            self.closePath();
        else
            pathAddAppendCubic(self, piece, isLine);
        if (element.type == ElementType::ClosePath)
            current = subpathStart;
    }
}

void appendPolyline(BezierPath& self, const std::vector<Point>& points, bool closed)
{
    if (points.empty())
        return;
    self.moveToPoint(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        self.lineToPoint(points[i]);
    if (closed)
        self.closePath();
}

bool isEqual(const BezierPath& self, const Object* other)
{
    if (other == &self)
        return true;
    const auto* path = dynamic_cast<const BezierPath*>(other);
    if (!path || typeid(*path) != typeid(self) || path->elementCount() != self.elementCount())
        return false;
    for (std::size_t i = 0; i < self.elementCount(); ++i) {
        const Element& a = self.elements()[i];
        const Element& b = path->elements()[i];
        if (a.type != b.type)
            return false;
        const int points = a.type == ElementType::CurveTo ? 3 : a.type == ElementType::ClosePath ? 0 : 1;
        for (int k = 0; k < points; ++k) {
            if (!KRRNearlyEqualPoints(a.points[k], b.points[k]))
                return false;
        }
    }
    return true;
}

bool pointOnPath(const BezierPath& self, Point point, float tolerance)
{
    const PathAddPoint p = pathAddFromPoint(point);
    return pathAddAnyFlatSegment(self, [&](Point a, Point b) {
        return pathAddSegmentDistance(p, pathAddFromPoint(a), pathAddFromPoint(b)) <= double(tolerance);
    });
}

bool intersectsRect(const BezierPath& self, const Rect& rect)
{
    if (self.isEmpty())
        return false;
    if (pathAddAnyFlatSegment(self, [&](Point a, Point b) { return KRRLineIntersectsRect(a, b, rect); }))
        return true;
    // No edge reaches the rectangle: either it lies wholly inside the filled area or apart from it.
    return self.containsPoint(rect.origin);
}

namespace {

/// Clipper works on integers: path units are scaled by 2^16, so that the binary fractions of
/// floats up to that depth come through unchanged and a page of millions of units still fits.
constexpr double kUnionScale = 65536.0;

ClipperLib::Paths unionPolygonsOfPath(const BezierPath& path)
{
    ClipperLib::Paths polygons;
    Ref<BezierPath> flat = path.bezierPathByFlatteningPath();
    ClipperLib::Path current;
    const auto finish = [&] {
        if (current.size() >= 3)
            polygons.push_back(std::move(current));
        current.clear();
    };
    const auto add = [&](Point point) {
        if (!std::isfinite(point.x) || !std::isfinite(point.y))
            throw ClipperLib::clipperException("a point of the path is not finite");
        current.emplace_back(ClipperLib::cInt(std::llround(double(point.x) * kUnionScale)),
                             ClipperLib::cInt(std::llround(double(point.y) * kUnionScale)));
    };
    for (const BezierPath::Element& element : flat->elements()) {
        switch (element.type) {
        case BezierPath::ElementType::MoveTo:
            finish();
            add(element.points[0]);
            break;
        case BezierPath::ElementType::LineTo:
            add(element.points[0]);
            break;
        case BezierPath::ElementType::CurveTo:
            // A flattened path holds none; its end point keeps the outline closed should one stay.
            add(element.points[2]);
            break;
        case BezierPath::ElementType::ClosePath:
            finish();
            break;
        }
    }
    finish();
    return polygons;
}

ClipperLib::PolyFillType unionFillType(const BezierPath& path)
{
    return path.windingRule() == BezierPath::WindingRule::EvenOdd ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero;
}

Ref<KRRBezierPath> clipBezierPaths(const BezierPath& self, const BezierPath& path, ClipperLib::ClipType operation);
Ref<KRRBezierPath> pathFromClipperSolution(const ClipperLib::Paths& solution);

} // namespace

Ref<KRRBezierPath> uniteWithBezierPath(const BezierPath& self, const BezierPath& path)
{
    return clipBezierPaths(self, path, ClipperLib::ctUnion);
}

Ref<KRRBezierPath> intersectBezierPath(const BezierPath& self, const BezierPath& path)
{
    return clipBezierPaths(self, path, ClipperLib::ctIntersection);
}

Ref<KRRBezierPath> bezierPathByOffsettingPath(const BezierPath& self, float distance, int joinStyle)
{
    ClipperLib::Paths solution;
    try {
        // The outline first, by the path's own winding rule, so that overlapping subpaths grow as
        // one area and holes shrink as the area around them grows.
        ClipperLib::Paths area;
        ClipperLib::SimplifyPolygons(unionPolygonsOfPath(self), area, unionFillType(self));
        if (!std::isfinite(distance))
            throw ClipperLib::clipperException("the distance is not finite");
        const ClipperLib::JoinType join = joinStyle == 1 ? ClipperLib::jtRound
            : joinStyle == 2                             ? ClipperLib::jtSquare
                                                         : ClipperLib::jtMiter;
        // Round joins are flattened to within a hundredth of a unit, as curves are elsewhere.
        ClipperLib::ClipperOffset offset(2.0, 0.01 * kUnionScale);
        offset.AddPaths(area, join, ClipperLib::etClosedPolygon);
        offset.Execute(solution, double(distance) * kUnionScale);
    } catch (const ClipperLib::clipperException&) {
        return KRRBezierPath::bezierPath();
    }
    return pathFromClipperSolution(solution);
}

namespace {

Ref<KRRBezierPath> clipBezierPaths(const BezierPath& self, const BezierPath& path, ClipperLib::ClipType operation)
{
    ClipperLib::Paths solution;
    try {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(unionPolygonsOfPath(self), ClipperLib::ptSubject, true);
        clipper.AddPaths(unionPolygonsOfPath(path), ClipperLib::ptClip, true);
        clipper.Execute(operation, solution, unionFillType(self), unionFillType(path));
    } catch (const ClipperLib::clipperException&) {
        // Coordinates that are not numbers or lie beyond what the clipper holds: no area.
        return KRRBezierPath::bezierPath();
    }
    return pathFromClipperSolution(solution);
}

Ref<KRRBezierPath> pathFromClipperSolution(const ClipperLib::Paths& solution)
{
    Ref<KRRBezierPath> result = KRRBezierPath::bezierPath();
    for (const ClipperLib::Path& polygon : solution) {
        if (polygon.empty())
            continue;
        bool first = true;
        for (const ClipperLib::IntPoint& point : polygon) {
            const Point p{float(double(point.X) / kUnionScale), float(double(point.Y) / kUnionScale)};
            if (first)
                result->moveToPoint(p);
            else
                result->lineToPoint(p);
            first = false;
        }
        result->closePath();
    }
    result->setWindingRule(BezierPath::WindingRule::NonZero);
    return result;
}

} // namespace

bool isRectangular(const BezierPath& self)
{
    std::vector<Point> corners;
    Point start;
    int moves = 0;
    bool closed = false;
    for (const Element& element : self.elements()) {
        switch (element.type) {
        case ElementType::MoveTo:
            if (++moves == 1) {
                start = element.points[0];
                corners.push_back(start);
            }
            break;
        case ElementType::LineTo:
            if (moves > 1)
                return false;
            if (KRRNearlyEqualPoints(element.points[0], start))
                closed = true;
            else
                corners.push_back(element.points[0]);
            break;
        case ElementType::CurveTo:
            return false;
        case ElementType::ClosePath:
            closed = true;
            break;
        }
    }
    if (corners.size() != 4 || !closed)
        return false;
    for (std::size_t k = 0; k < 4; ++k) {
        const Point a = corners[k], b = corners[(k + 1) % 4], c = corners[(k + 2) % 4];
        const double d1 = KRRDistance(a, b), d2 = KRRDistance(b, c), d3 = KRRDistance(a, c);
        if (std::fabs(d3 - std::sqrt(d1 * d1 + d2 * d2)) > 0.001)
            return false;
    }
    Rect box = KRRRectWithPoints(corners[0], corners[1]);
    box = KRRGrowRectToPoint(box, corners[2]);
    box = KRRGrowRectToPoint(box, corners[3]);
    return std::any_of(corners.begin(), corners.end(),
                       [&](Point corner) { return KRRNearlyEqualPoints(corner, box.origin); });
}

bool isLineSegment(const BezierPath& self)
{
    if (self.elementCount() != 2 || self.elementAtIndex(0).type != ElementType::MoveTo)
        return false;
    const Element& second = self.elementAtIndex(1);
    if (second.type == ElementType::LineTo)
        return true;
    if (second.type != ElementType::CurveTo)
        return false;
    const Point start = self.elementAtIndex(0).points[0];
    return KRRNearlyCollinearPoints(start, second.points[0], second.points[1])
        && KRRNearlyCollinearPoints(second.points[0], second.points[1], second.points[2]);
}

Point gradientAt(const BezierPath& self, float t, int element)
{
    if (element < 0 || std::size_t(element) >= self.elementCount())
        return Point();
    const double u = std::clamp(double(t), 0.01, 0.99);
    for (const PathAddSegment& segment : pathAddSegments(self)) {
        if (segment.index != element)
            continue;
        const PathAddCubic& c = segment.cubic;
        const double a = -3 * (1 - u) * (1 - u), b = 3 * (1 - u) * (1 - 3 * u), d = 3 * u * (2 - 3 * u), e = 3 * u * u;
        const double x = a * c.p[0].x + b * c.p[1].x + d * c.p[2].x + e * c.p[3].x;
        const double y = a * c.p[0].y + b * c.p[1].y + d * c.p[2].y + e * c.p[3].y;
        const double length = std::hypot(x, y);
        if (!(length > 0))
            return Point();
        return Point::make(float(x / length), float(y / length));
    }
    return Point();
}

Ref<BezierPath> copyFromSegment(const BezierPath& self, int fromSegment, float t1, int toSegment, float t2)
{
    Ref<BezierPath> part = BezierPath::make();
    appendBezierPath(*part, self, fromSegment, t1, toSegment, t2, false);
    return part;
}

Ref<BezierPath> bezierPathByReversingPath(const BezierPath& self)
{
    using Type = BezierPath::ElementType;
    struct Piece {
        Type type;
        Point start;
        Point controls[2];
        Point end;
    };
    struct Subpath {
        std::vector<Piece> pieces;
        Point start;
        bool closed = false;
    };
    std::vector<Subpath> subpaths;
    Point current;
    for (const BezierPath::Element& element : self.elements()) {
        switch (element.type) {
        case Type::MoveTo:
            subpaths.push_back(Subpath{{}, element.points[0], false});
            current = element.points[0];
            break;
        case Type::LineTo:
            if (subpaths.empty())
                subpaths.push_back(Subpath{{}, current, false});
            subpaths.back().pieces.push_back(Piece{Type::LineTo, current, {}, element.points[0]});
            current = element.points[0];
            break;
        case Type::CurveTo:
            if (subpaths.empty())
                subpaths.push_back(Subpath{{}, current, false});
            subpaths.back().pieces.push_back(
                Piece{Type::CurveTo, current, {element.points[0], element.points[1]}, element.points[2]});
            current = element.points[2];
            break;
        case Type::ClosePath:
            if (!subpaths.empty()) {
                Subpath& subpath = subpaths.back();
                if (!(current == subpath.start))
                    subpath.pieces.push_back(Piece{Type::LineTo, current, {}, subpath.start});
                subpath.closed = true;
                current = subpath.start;
            }
            break;
        }
    }
    Ref<BezierPath> reversed = objectCast<BezierPath>(self.copy());
    reversed->removeAllPoints();
    for (auto subpath = subpaths.rbegin(); subpath != subpaths.rend(); ++subpath) {
        reversed->moveToPoint(subpath->pieces.empty() ? subpath->start : subpath->pieces.back().end);
        for (auto piece = subpath->pieces.rbegin(); piece != subpath->pieces.rend(); ++piece) {
            if (piece->type == Type::LineTo)
                reversed->lineToPoint(piece->start);
            else
                reversed->curveToPoint(piece->start, piece->controls[1], piece->controls[0]);
        }
        if (subpath->closed)
            reversed->closePath();
    }
    return reversed;
}
