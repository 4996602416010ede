#include "KRRLineEndSupport.h"

#include "KRRBezierPath.h"
#include "KRRBezierPathAdditions.h"
#include "KRRLineEnd.h"
#include "KRRUtility.h"

#include "BezierPath.h"
#include "BezierPathDrawing.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double lineEndHalfPi = 1.5707963267948966;

Point lineEndFirstPoint(const BezierPath& path)
{
    if (path.isEmpty())
        return {};
    return path.elements().front().points[0];
}

struct LineEndEnd {
    Point point;
    float angle = 0;
    float cutT = 0;
    int cutSegment = -1;
};

/// Cuts one end of the path under its line end: `useLast` takes the last crossing in path order
/// (the head) instead of the first (the tail); `farEnd` is where the line end points along when
/// the circle meets nothing.
void lineEndCutEnd(const BezierPath& path, const KRRLineEnd& lineEnd, float k, bool useLast, Point farEnd,
                   LineEndEnd& end)
{
    const float d = lineEnd.cutBase() * k;
    Ref<BezierPath> circle
        = BezierPath::bezierPathWithOvalInRect(Rect::makeXYWH(end.point.x - d, end.point.y - d, 2 * d, 2 * d));
    std::vector<KRRPathIntersection> crossings;
    addIntersectionsWithPath(path, *circle, crossings);
    std::sort(crossings.begin(), crossings.end(), KRRIntersectionSort);
    Point reference;
    if (crossings.empty()) {
        reference = farEnd;
        end.cutSegment = 0;
    } else {
        const KRRPathIntersection& chosen = useLast ? crossings.back() : crossings.front();
        reference = chosen.point;
        end.cutSegment = chosen.segment;
        end.cutT = chosen.t;
    }
    end.angle = float(double(KRRAngleFromDelta(KRRSubtractPoints(end.point, reference))) - lineEndHalfPi);
    // A far end on the near end gives no direction to move along; the point then stays.
    if (reference == end.point)
        return;
    end.point = KRRAddPoints(end.point,
                             KRRMultiplyPointScalar(KRRNormalizePoint(KRRSubtractPoints(reference, end.point)), d));
}

Point lineEndExtendedPoint(Point point, float angle, float extension)
{
    return KRRAddPoints(point, Point{float(-extension * std::sin(double(angle))),
                                     float(extension * std::cos(double(angle)))});
}

} // namespace

float KRRLineEndScaleFactor(float strokeWidth) noexcept
{
    return strokeWidth <= 1.0f ? strokeWidth : 1.0f + 0.6f * (strokeWidth - 1.0f);
}

AffineTransform KRRLineEndPlacementTransform(const KRRLineEnd& lineEnd, Point point, float angle, float strokeWidth)
{
    const float k = KRRLineEndScaleFactor(strokeWidth);
    const float c = float(std::cos(double(angle)));
    const float s = float(std::sin(double(angle)));
    const Point end = lineEnd.endPoint();
    AffineTransform transform = AffineTransform::translation(point.x, point.y);
    transform = concat(AffineTransform::scale(k, k), transform);
    transform = concat(AffineTransform{c, s, -s, c, 0, 0}, transform);
    return concat(AffineTransform::translation(-end.x, -end.y), transform);
}

void KRRValidateLineEndPoints(const BezierPath& transformedPath, float strokeWidth, const KRRLineEnd* headLineEnd,
                              const KRRLineEnd* tailLineEnd, KRRLineEndPoints& points)
{
    const float k = KRRLineEndScaleFactor(strokeWidth);
    const Point first = lineEndFirstPoint(transformedPath);
    // Where the last element ends: a close ends on its subpath's start.
    const Point last = transformedPath.currentPoint();

    LineEndEnd tail{first, points.tailAngle, points.tailCutT, -1};
    if (tailLineEnd)
        lineEndCutEnd(transformedPath, *tailLineEnd, k, false, last, tail);
    LineEndEnd head{last, points.headAngle, points.headCutT, -1};
    if (headLineEnd)
        lineEndCutEnd(transformedPath, *headLineEnd, k, true, first, head);

    points.tailPoint = tail.point;
    points.tailAngle = tail.angle;
    points.tailCutT = tail.cutT;
    points.tailCutSegment = tail.cutSegment;
    points.headPoint = head.point;
    points.headAngle = head.angle;
    points.headCutT = head.cutT;
    points.headCutSegment = head.cutSegment;
}

Ref<BezierPath> KRRPlacedLineEndPath(const KRRLineEnd& lineEnd, Point point, float angle, float strokeWidth)
{
    Ref<Object> copy = lineEnd.path()->copy();
    Ref<BezierPath> placed = objectCast<BezierPath>(copy);
    placed->transformUsingAffineTransform(KRRLineEndPlacementTransform(lineEnd, point, angle, strokeWidth));
    if (!lineEnd.isFilled())
        placed->setLineWidth(strokeWidth);
    return placed;
}

void KRRRenderLineEnd(const KRRLineEnd* lineEnd, Point point, float angle, float strokeWidth)
{
    if (!lineEnd)
        return;
    Ref<BezierPath> placed = KRRPlacedLineEndPath(*lineEnd, point, angle, strokeWidth);
    if (lineEnd->isFilled())
        fillBezierPath(*placed);
    else
        strokeBezierPath(*placed);
}

Rect KRRLineEndAlignmentBounds(const KRRLineEnd* lineEnd, Point point, float angle, float strokeWidth)
{
    if (!lineEnd)
        return Rect::zero();
    Ref<BezierPath> placed = KRRPlacedLineEndPath(*lineEnd, point, angle, strokeWidth);
    const Rect bounds = placed->bounds();
    if (lineEnd->isFilled())
        return bounds;
    if (lineEnd->identifier() == QLatin1String("open arrow")) {
        const float grow = strokeWidth / 2;
        return Rect::makeXYWH(bounds.minX() - grow, bounds.minY() - grow, bounds.width() + 2 * grow,
                              bounds.height() + 2 * grow);
    }
    return outlineStroke(*placed)->bounds();
}

Ref<KRRBezierPath> KRRLineEndCutPath(const BezierPath& transformedPath, const KRRLineEndPoints& points,
                                     float extension)
{
    const int h = points.headCutSegment;
    const int t = points.tailCutSegment;
    if (!isOpen(transformedPath) || (h == -1 && t == -1))
        return nullptr;
    const Point tailExtended = lineEndExtendedPoint(points.tailPoint, points.tailAngle, extension);
    const Point headExtended = lineEndExtendedPoint(points.headPoint, points.headAngle, extension);
    Ref<KRRBezierPath> cut = KRRBezierPath::bezierPath();
    const bool overlap = h == 0 || t == 0
        || (h > 0 && t > 0 && (h < t || (h == t && points.headCutT < points.tailCutT)));
    if (overlap) {
        cut->moveToPoint(tailExtended);
        cut->lineToPoint(headExtended);
        return cut;
    }
    if (t >= 0) {
        cut->moveToPoint(tailExtended);
        cut->lineToPoint(points.tailPoint);
    } else {
        cut->moveToPoint(lineEndFirstPoint(transformedPath));
    }
    appendBezierPath(*cut, transformedPath, t, points.tailCutT, h, points.headCutT, true);
    if (h >= 0)
        cut->lineToPoint(headExtended);
    return cut;
}
