// Lines: shapes whose path is a move and one more element, with a head where the path starts and
// a tail where it ends.

#include "KRDShapeInfo.h"

#include "KRDAffineGeometry.h"
#include "KRDBezierPathSource.h"
#include "KRDEditableBezierPathSource.h"
#include "KRDGraphicStyle.h"

#include "KRRCOWAffineTransform.h"
#include "KRRUtility.h"
#include "KRSStylesheet.h"

#include "BezierPath.h"

#include <cmath>

namespace {

Point lineEndPointOf(const BezierPath::Element& element)
{
    return element.type == BezierPath::ElementType::CurveTo ? element.points[2] : element.points[0];
}

/// Degrees in [0, 360) of the line from the tail to the head; 0 when they coincide, which has no
/// direction (the formula would divide by zero).
float lineAngleBetween(Point head, Point tail)
{
    const double distance = KRRDistance(tail, head);
    if (!(distance > 0))
        return 0;
    double degrees = std::asin(double(head.y - tail.y) / distance) * 57.29577951308232;
    if (head.x > tail.x)
        degrees = 180 - degrees;
    if (degrees < 0)
        degrees += 360;
    return float(degrees);
}

Point transformedBy(KRRCOWAffineTransform* transform, Point point)
{
    return transform ? transform->transformPoint(point) : point;
}

} // namespace

Ref<KRDShapeInfo> KRDShapeInfo::lineInfoWithHead(Point head, Point tail, KRSStyle* style, bool swapDirection)
{
    Ref<BezierPath> line = BezierPath::make();
    line->moveToPoint(swapDirection ? head : tail);
    line->lineToPoint(swapDirection ? tail : head);
    const Rect bounds = line->bounds();
    line->transformUsingAffineTransform(AffineTransform::translation(-bounds.origin.x, -bounds.origin.y));
    Ref<KRDAffineGeometry> placement
        = KRDAffineGeometry::create(bounds.size, bounds.size, true, false, bounds.origin, 0, false, false);
    Ref<KRDBezierPathSource> source = KRDBezierPathSource::pathSourceWithBezierPath(line);
    return shapeInfoWithPathSource(source.get(), placement.get(), style);
}

Ref<KRDShapeInfo> KRDShapeInfo::lineInfoWithHead(Point head, Point tail, const QString& styleParentIdentifier,
                                                 KRSStylesheet* stylesheet)
{
    if (!stylesheet)
        return nullptr;
    Ref<KRSStyle> style = stylesheet->createStyleOfClass(KRDGraphicStyle::staticClass(), QString(), QString(),
        styleParentIdentifier, nullptr, false);
    return lineInfoWithHead(head, tail, style.get());
}

bool KRDShapeInfo::isLineShape() const
{
    Ref<BezierPath> outline = path();
    return outline && outline->elementCount() == 2 && outline->elementAtIndex(0).type == BezierPath::ElementType::MoveTo;
}

bool KRDShapeInfo::isStraightLineShape() const
{
    Ref<BezierPath> outline = path();
    if (!outline || outline->elementCount() != 2 || outline->elementAtIndex(0).type != BezierPath::ElementType::MoveTo)
        return false;
    const BezierPath::Element& second = outline->elementAtIndex(1);
    if (second.type == BezierPath::ElementType::LineTo)
        return true;
    if (second.type != BezierPath::ElementType::CurveTo)
        return false;
    const Point start = outline->elementAtIndex(0).points[0];
    return KRRNearlyCollinearPoints(start, second.points[0], second.points[1])
        && KRRNearlyCollinearPoints(second.points[0], second.points[1], second.points[2]);
}

bool KRDShapeInfo::isOpen() const
{
    return m_pathSource && m_pathSource->isOpen();
}

Point KRDShapeInfo::untransformedHead() const
{
    Ref<BezierPath> outline = path();
    return outline && !outline->isEmpty() ? outline->elementAtIndex(0).points[0] : Point();
}

Point KRDShapeInfo::untransformedTail() const
{
    Ref<BezierPath> outline = path();
    return outline && !outline->isEmpty() ? lineEndPointOf(outline->elements().back()) : Point();
}

Point KRDShapeInfo::head() const
{
    Ref<KRDAffineGeometry> placed = geometry();
    return transformedBy(placed ? placed->transform() : nullptr, untransformedHead());
}

Point KRDShapeInfo::tail() const
{
    Ref<KRDAffineGeometry> placed = geometry();
    return transformedBy(placed ? placed->transform() : nullptr, untransformedTail());
}

Point KRDShapeInfo::relativeHead() const
{
    Ref<KRDAffineGeometry> placed = relativeGeometry();
    return transformedBy(placed ? placed->transform() : nullptr, untransformedHead());
}

Point KRDShapeInfo::relativeTail() const
{
    Ref<KRDAffineGeometry> placed = relativeGeometry();
    return transformedBy(placed ? placed->transform() : nullptr, untransformedTail());
}

void KRDShapeInfo::setHead(Point head)
{
    setShapeHead(head, tail());
}

void KRDShapeInfo::setTail(Point tail)
{
    setShapeHead(head(), tail);
}

void KRDShapeInfo::setShapeHead(Point newHead, Point newTail)
{
    Ref<KRDAffineGeometry> placed = geometry();
    if (!placed || !m_pathSource)
        return;
    const std::optional<AffineTransform> inverse = invert(placed->transform()->transformStruct());
    if (!inverse)
        return;
    const Point h = transformPoint(*inverse, newHead);
    const Point t = transformPoint(*inverse, newTail);
    const Point a = untransformedHead();
    const Point b = untransformedTail();
    const Point u = Point::make(b.x - a.x, b.y - a.y);
    const Point w = Point::make(t.x - h.x, t.y - h.y);
    const double oldLength = KRRPointLength(u);
    const double newLength = KRRPointLength(w);
    if (!(newLength > 0) || !(oldLength > 0))
        return;
    const double twoPi = 6.283185307179586;
    double oldAngle = std::acos(double(u.x) / oldLength);
    if (a.y > b.y)
        oldAngle = twoPi - oldAngle;
    double newAngle = std::acos(double(w.x) / newLength);
    if (h.y > t.y)
        newAngle = twoPi - newAngle;
    const float scale = float(newLength / oldLength);
    const float turn = float(newAngle - oldAngle);
    const float c = std::cos(turn), s = std::sin(turn);
    // Take a to the origin, turn and scale about it, then put it on h.
    AffineTransform moved = AffineTransform::translation(-a.x, -a.y);
    moved = concat(moved, AffineTransform{c, s, -s, c, 0, 0});
    moved = concat(moved, AffineTransform::scale(scale, scale));
    moved = concat(moved, AffineTransform::translation(h.x, h.y));
    Ref<BezierPath> outline = path();
    outline->transformUsingAffineTransform(moved);
    setPathSource(KRDEditableBezierPathSource::editableBezierPathSourceWithBezierPath(outline).get());
}

float KRDShapeInfo::lineUntransformedAngle() const
{
    return lineAngleBetween(untransformedHead(), untransformedTail());
}

float KRDShapeInfo::lineAngle() const
{
    return lineAngleBetween(head(), tail());
}

float KRDShapeInfo::lineLength() const
{
    return KRRDistance(head(), tail());
}

void KRDShapeInfo::convertFromObsoleteLine()
{
    Rect natural = naturalBounds();
    Rect placedBounds = bounds();
    m_isLineUpgrade = true;
    // A zero extent would make the line exactly horizontal or vertical in natural terms, which
    // its geometry cannot hold with locked sizes of its own bounds.
    auto atLeast = [](float& extent) {
        if (extent == 0)
            extent = 0.01f;
    };
    atLeast(natural.size.width);
    atLeast(natural.size.height);
    atLeast(placedBounds.size.width);
    atLeast(placedBounds.size.height);
    KRRCOWAffineTransform* placement = transform();
    Ref<BezierPath> line = BezierPath::make();
    line->moveToPoint(transformedBy(placement, natural.origin));
    line->lineToPoint(transformedBy(placement,
        Point::make(natural.origin.x + natural.size.width, natural.origin.y + natural.size.height)));
    const Point origin = line->bounds().origin;
    line->transformUsingAffineTransform(AffineTransform::translation(-origin.x, -origin.y));
    Ref<KRDAffineGeometry> upgraded = KRDAffineGeometry::create(placedBounds.size, placedBounds.size, true, false,
        placedBounds.origin, 0, false, false);
    if (upgraded)
        setRelativeGeometry(*upgraded, false);
    p_setPathSource(KRDBezierPathSource::pathSourceWithBezierPath(line).get());
}
