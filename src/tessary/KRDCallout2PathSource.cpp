#include "KRDCallout2PathSource.h"

#include "KRDScalarPathSource.h"

#include "KRRBezierPath.h"
#include "KRRBezierPathAdditions.h"
#include "KRRUtility.h"

#include "KRACommon.h"
#include "KRAXMLAttributes.h"
#include "KRULog.h"

#include "BezierPath.h"
#include "Format.h"
#include "Number.h"
#include "Value.h"

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(KRDCallout2PathSource, KRDPathSource)

namespace {

[[maybe_unused]] const bool gCallout2Methods = [] {
    const Class& cls = KRDCallout2PathSource::staticClass();
    cls.addMethod(Selector("setCornerRadiusValue:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        static_cast<KRDCallout2PathSource&>(self).setCornerRadiusValue(a.empty() ? nullptr : a[0].get());
        return nullptr;
    });
    cls.addMethod(Selector("setTailPositionValue:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        static_cast<KRDCallout2PathSource&>(self).setTailPositionValue(a.empty() ? nullptr : a[0].get());
        return nullptr;
    });
    cls.addMethod(Selector("setTailSizeValue:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        static_cast<KRDCallout2PathSource&>(self).setTailSizeValue(a.empty() ? nullptr : a[0].get());
        return nullptr;
    });
    cls.addMethod(Selector("setTailSizeKnobPosition:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        static_cast<KRDCallout2PathSource&>(self).setTailSizeKnobPosition(a.empty() ? nullptr : a[0].get());
        return nullptr;
    });
    cls.setFactory([] { return Ref<Object>(KRDCallout2PathSource::make()); });
    return true;
}();

float callout2Float(const Object* value)
{
    const auto* number = objectCast<const Number>(value);
    return number ? number->floatValue() : 0;
}

} // namespace

Ref<KRDCallout2PathSource> KRDCallout2PathSource::make()
{
    return Ref<KRDCallout2PathSource>::adopt(new KRDCallout2PathSource);
}

Ref<KRDCallout2PathSource> KRDCallout2PathSource::calloutWithCornerRadius(float cornerRadius, Point tailPosition,
                                                                          float tailSize, Size naturalSize, bool tailAtCenter)
{
    Ref<KRDCallout2PathSource> source = make();
    source->m_temporaryScale = 1;
    source->p_setNaturalSize(naturalSize);
    source->p_setCornerRadius(cornerRadius);
    source->m_tailPosition = tailPosition;
    source->m_tailSize = tailSize;
    source->m_tailAtCenter = tailAtCenter;
    return source;
}

Ref<KRDCallout2PathSource> KRDCallout2PathSource::quoteBubbleWithTailPosition(Point tailPosition, float tailSize, Size naturalSize)
{
    return calloutWithCornerRadius(naturalSize.width + 10, tailPosition, tailSize, naturalSize, true);
}

void KRDCallout2PathSource::p_setCornerRadius(float radius)
{
    m_cornerRadius = radius;
    m_isOval = false;
    if (radius < 0) {
        m_cornerRadius = 0;
        return;
    }
    const float smaller = std::min(m_naturalSize.width, m_naturalSize.height);
    if (radius * m_temporaryScale > smaller / 2) {
        m_isOval = true;
        m_cornerRadius = smaller / (2 * m_temporaryScale);
    }
}

void KRDCallout2PathSource::p_setNaturalSize(Size size)
{
    // One unit more than half the smaller side keeps an elliptical body elliptical.
    if (m_isOval)
        m_cornerRadius = std::min(size.width, size.height) / (2 * m_temporaryScale) + 1;
    m_naturalSize = size;
}

void KRDCallout2PathSource::setNaturalSize(Size size)
{
    p_setNaturalSize(size);
}

void KRDCallout2PathSource::setCornerRadiusValue(const Object* value)
{
    p_setCornerRadius(callout2Float(value) / m_temporaryScale);
}

void KRDCallout2PathSource::setTailPositionValue(const Object* value)
{
    if (const auto* boxed = objectCast<const Value>(value)) {
        const Point point = boxed->pointValue();
        m_tailPosition = Point::make(point.x * (1 / m_temporaryScale), point.y * (1 / m_temporaryScale));
    }
}

void KRDCallout2PathSource::setTailSizeValue(const Object* value)
{
    const float limit = std::max(m_naturalSize.width, m_naturalSize.height);
    m_tailSize = std::clamp(callout2Float(value) / m_temporaryScale, -limit, limit);
}

Ref<Object> KRDCallout2PathSource::valueForSetSelector(Selector selector) const
{
    if (selector == Selector("setCornerRadiusValue:"))
        return Number::fromFloat(cornerRadius());
    if (selector == Selector("setTailSizeValue:"))
        return Number::fromFloat(tailSize());
    if (selector == Selector("setTailPositionValue:"))
        return Value::fromPoint(tailPosition());
    if (selector == Selector("setTailSizeKnobPosition:"))
        return Value::fromPoint(tailSizeKnobPosition());
    return KRDPathSource::valueForSetSelector(selector);
}

Point KRDCallout2PathSource::tailCenter() const
{
    const float w = m_naturalSize.width, h = m_naturalSize.height;
    if (m_tailAtCenter)
        return Point::make(w / 2, h / 2);
    const Point p = tailPosition();
    const float r = cornerRadius();
    if (r < p.x && p.x < w - r)
        return Point::make(p.x, h / 2);
    if (r < p.y && p.y < h - r)
        return Point::make(w / 2, p.y);
    return Point::make(p.x <= r ? r : w - r, p.y <= r ? r : h - r);
}

Ref<BezierPath> KRDCallout2PathSource::p_basePath() const
{
    const float w = m_naturalSize.width, h = m_naturalSize.height;
    const float radius = cornerRadius();
    if (radius >= std::min(w, h) / 2)
        return BezierPath::bezierPathWithOvalInRect(Rect::makeXYWH(0, 0, w, h));
    const float r = std::min({radius, h / 2, w / 2});
    return KRDScalarPathSource::roundedRectangleWithScalar(r, m_naturalSize)->path();
}

namespace {

float calloutLength(Point a) noexcept { return std::hypot(a.x, a.y); }
bool calloutIsFinite(Point a) noexcept { return std::isfinite(a.x) && std::isfinite(a.y); }
Point calloutNormalized(Point a) noexcept
{
    const float length = calloutLength(a);
    return length > 0 ? KRRMultiplyPointScalar(a, 1 / length) : Point();
}

/// The signed distance of the point from the line from a to b, along the normal
/// (b.y − a.y, a.x − b.x) / length, measured from b.
float calloutDistanceFromLine(Point a, Point b, Point point) noexcept
{
    const float inverse = 1 / calloutLength(KRRSubtractPoints(b, a));
    return (b.y - a.y) * inverse * (point.x - b.x) - (b.x - a.x) * inverse * (point.y - b.y);
}

Point calloutPointOnCurve(Point p0, Point p1, Point p2, Point p3, float t) noexcept
{
    const float s = 1 - t;
    const float a = s * s * s, b = 3 * t * s * s, c = 3 * t * t * s, d = t * t * t;
    return Point::make(a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y);
}

/// Where the segment from a to b crosses the path, in the path's element order.
std::vector<KRRPathIntersection> calloutCrossings(const BezierPath& path, Point a, Point b)
{
    Ref<BezierPath> segment = BezierPath::make();
    segment->moveToPoint(a);
    segment->lineToPoint(b);
    std::vector<KRRPathIntersection> crossings;
    addIntersectionsWithPath(path, *segment, crossings);
    return crossings;
}

/// Walks the elements of a path with the point each starts from; a close runs back to its
/// subpath's start.
template<typename Visit>
void calloutWalkElements(const BezierPath& path, Visit visit)
{
    Point current, subpathStart;
    for (const BezierPath::Element& element : path.elements()) {
        switch (element.type) {
        case BezierPath::ElementType::MoveTo:
            visit(element.type, current, element.points);
            current = subpathStart = element.points[0];
            break;
        case BezierPath::ElementType::LineTo:
            visit(element.type, current, element.points);
            current = element.points[0];
            break;
        case BezierPath::ElementType::CurveTo:
            visit(element.type, current, element.points);
            current = element.points[2];
            break;
        case BezierPath::ElementType::ClosePath: {
            const Point target[3] = {subpathStart, subpathStart, subpathStart};
            visit(element.type, current, target);
            current = subpathStart;
            break;
        }
        }
    }
}

/// The point of the path lying most nearly in the direction of the line from a to b seen from
/// a: the end points of the elements and, on curves, where that alignment peaks.
Point calloutNearestAngleOnPathToLine(const BezierPath& path, Point a, Point b)
{
    const Point u = calloutNormalized(KRRSubtractPoints(b, a));
    const auto alignment = [&](Point q) { return KRRDotPoints(u, calloutNormalized(KRRSubtractPoints(q, a))); };
    float best = -2;
    Point result;
    const auto offer = [&](Point q, float value) {
        if (best < value) {
            best = value;
            result = q;
        }
    };
    calloutWalkElements(path, [&](BezierPath::ElementType type, Point from, const Point* points) {
        if (type == BezierPath::ElementType::CurveTo) {
            const float c0 = alignment(from), c1 = alignment(points[0]), c2 = alignment(points[1]), c3 = alignment(points[2]);
            const float qa = 3 * c3 - 9 * c2 + 9 * c1 - 3 * c0;
            const float qb = 6 * c2 + 6 * c0 - 12 * c1;
            const float qc = 3 * c1 - 3 * c0;
            const float root = std::sqrt(qb * qb - 4 * qa * qc);
            const float roots[2] = {(root - qb) / (2 * qa), (-qb - root) / (2 * qa)};
            int chosen = -1;
            float chosenValue = 0;
            for (int i = 0; i < 2; ++i) {
                if (!(roots[i] >= 0 && roots[i] <= 1))
                    continue;
                const float value = alignment(calloutPointOnCurve(from, points[0], points[1], points[2], roots[i]));
                // On equal values the second root wins.
                if (chosen < 0 || value >= chosenValue) {
                    chosen = i;
                    chosenValue = value;
                }
            }
            if (chosen >= 0 && best < std::fabs(chosenValue)) {
                best = std::fabs(chosenValue);
                result = calloutPointOnCurve(from, points[0], points[1], points[2], roots[chosen]);
            }
        }
        const Point end = type == BezierPath::ElementType::CurveTo ? points[2] : points[0];
        offer(end, alignment(end));
    });
    return result;
}

} // namespace

KRDCallout2PathSource::TailGeometry KRDCallout2PathSource::p_tailGeometry(const BezierPath& body) const
{
    TailGeometry tail;
    Point centre = tailCenter();
    const float size = tailSize();
    const Point tip = tailPosition();
    if (!calloutIsFinite(tip) || !calloutIsFinite(centre)) {
        tail.base1 = tail.base2 = tail.centre = centre;
        return tail;
    }

    // The tail aims at the body's edge on the way to its centre.
    const std::vector<KRRPathIntersection> toCentre = calloutCrossings(body, tip, centre);
    if (!toCentre.empty())
        centre = toCentre.back().point;
    const float distance = calloutLength(KRRSubtractPoints(centre, tip));
    const Point direction = calloutNormalized(KRRSubtractPoints(centre, tip));

    // The widest the tail may be at the edge: the offset there of the rays from the tip through
    // the body's points, on either side of the aim.
    float above = 0, below = 0;
    const auto limitBy = [&](Point q) {
        const float along = KRRDotPoints(KRRSubtractPoints(q, tip), direction);
        // A point level with the tip or behind it bounds no ray towards the body.
        if (!(along > 0))
            return;
        const float offset = calloutDistanceFromLine(tip, centre, q) * distance / along;
        above = std::max(above, offset);
        below = std::min(below, offset);
    };
    calloutWalkElements(body, [&](BezierPath::ElementType type, Point from, const Point* points) {
        if (type == BezierPath::ElementType::LineTo) {
            limitBy(from);
            limitBy(points[0]);
        } else if (type == BezierPath::ElementType::CurveTo) {
            limitBy(from);
            limitBy(points[2]);
            limitBy(calloutPointOnCurve(from, points[0], points[1], points[2], 0.5f));
        }
    });
    float width = std::min(std::fabs(size), 0.9f * std::min(above, -below));
    if (!(width >= 0))
        width = 0;

    const Point side = KRRRotatePoint90Degrees(KRRMultiplyPointScalar(calloutNormalized(KRRSubtractPoints(tip, centre)), width), true);
    const auto basePoint = [&](Point aim) {
        const Point rayEnd = KRRAddPoints(tip, KRRMultiplyPointScalar(KRRSubtractPoints(aim, tip), 20));
        // A ray that runs off the float range crosses nothing that could be found.
        if (!calloutIsFinite(rayEnd))
            return calloutNearestAngleOnPathToLine(body, tip, rayEnd);
        const std::vector<KRRPathIntersection> crossings = calloutCrossings(body, tip, rayEnd);
        if (crossings.empty())
            return calloutNearestAngleOnPathToLine(body, tip, rayEnd);
        const Point first = crossings.front().point, last = crossings.back().point;
        const Point nearer = calloutLength(KRRSubtractPoints(first, tip)) < calloutLength(KRRSubtractPoints(last, tip)) ? first : last;
        // One unit into the body, so that the tail overlaps it.
        return KRRAddPoints(nearer, calloutNormalized(KRRSubtractPoints(nearer, tip)));
    };
    tail.base1 = basePoint(KRRAddPoints(centre, side));
    tail.base2 = basePoint(KRRSubtractPoints(centre, side));
    tail.centre = centre;
    tail.width = width;
    return tail;
}

Point KRDCallout2PathSource::tailSizeKnobPosition() const
{
    const TailGeometry tail = p_tailGeometry(*p_basePath());
    return tail.base2.x + tail.base2.y > tail.base1.x + tail.base1.y ? tail.base1 : tail.base2;
}

void KRDCallout2PathSource::setTailSizeKnobPosition(const Object* value)
{
    const auto* boxed = objectCast<const Value>(value);
    if (!boxed)
        return;
    const Point knob = boxed->pointValue();
    const Point centre = p_tailGeometry(*p_basePath()).centre;
    const Point tip = tailPosition();
    const Point a = calloutNormalized(KRRSubtractPoints(tip, knob));
    const Point b = calloutNormalized(KRRSubtractPoints(tip, centre));
    const Point across = Point::make(-b.y, b.x);
    float size = calloutLength(KRRSubtractPoints(tip, centre)) / KRRDotPoints(a, b) * KRRDotPoints(a, across) / m_temporaryScale;
    // A knob on the aim itself, or one that gives no width at all, still leaves a thin tail.
    if (!(std::fabs(size) >= 1))
        size = 1;
    m_tailSize = size;
}

Ref<BezierPath> KRDCallout2PathSource::path() const
{
    Ref<BezierPath> body = p_basePath();
    const Point tip = tailPosition();
    // A body without extent, a tip on the point it aims at or beyond the float range gives the
    // tail no direction.
    const bool degenerate = !(m_naturalSize.width > 0) || !(m_naturalSize.height > 0) || !calloutIsFinite(tip)
        || !(calloutLength(KRRSubtractPoints(tailCenter(), tip)) > 0);
    if (degenerate || body->containsPoint(tip))
        return pathWithFlips(*body);
    const TailGeometry geometry = p_tailGeometry(*body);
    Ref<BezierPath> tail = BezierPath::make();
    tail->moveToPoint(geometry.base1);
    tail->lineToPoint(tip);
    tail->lineToPoint(geometry.base2);
    Ref<BezierPath> united = uniteWithBezierPath(*body, *tail);
    return pathWithFlips(united && !united->isEmpty() ? *united : *body);
}

bool KRDCallout2PathSource::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    const auto* source = objectCast<const KRDCallout2PathSource>(other);
    if (!source || source->hasHorizontalFlip() != hasHorizontalFlip() || source->hasVerticalFlip() != hasVerticalFlip())
        return false;
    return KRRNearlyEqualSizes(source->m_naturalSize, m_naturalSize) && source->m_cornerRadius == m_cornerRadius
        && KRRNearlyEqualPoints(source->m_tailPosition, m_tailPosition) && source->m_tailSize == m_tailSize;
}

QString KRDCallout2PathSource::description() const
{
    QString text = KRDPathSource::description();
    text.chop(1);
    return text + formatted("; corner radius=%f; tail position={%g, %g}, tail size=%f natural size={%g, %g}>",
                      double(m_cornerRadius), double(m_tailPosition.x), double(m_tailPosition.y), double(m_tailSize),
                      double(m_naturalSize.width), double(m_naturalSize.height));
}

Ref<Object> KRDCallout2PathSource::copy() const
{
    Ref<KRDCallout2PathSource> copy = make();
    copy->copyFlipsFrom(*this);
    copy->p_setNaturalSize(m_naturalSize);
    copy->p_setCornerRadius(m_cornerRadius);
    copy->m_tailPosition = m_tailPosition;
    copy->m_tailSize = m_tailSize;
    copy->m_tailAtCenter = m_tailAtCenter;
    return copy;
}

void KRDCallout2PathSource::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    KRDPathSource::encodeWithXMLArchiver(archiver, node, version);
    kraxmlCreateSizeChild(node, KeyrackNamespace, "size", m_naturalSize);
    kraxmlSetFloatNsProp(node, KeyrackNamespace, "cornerRadius", m_cornerRadius);
    kraxmlSetFloatNsProp(node, KeyrackNamespace, "tailPositionX", m_tailPosition.x);
    kraxmlSetFloatNsProp(node, KeyrackNamespace, "tailPositionY", m_tailPosition.y);
    kraxmlSetFloatNsProp(node, KeyrackNamespace, "tailSize", m_tailSize);
    kraxmlSetBoolNsPropOrRaise(node, KeyrackNamespace, "tailAtCenter", m_tailAtCenter);
    kraxmlSetFloatNsProp(node, KeyrackNamespace, "tempScale", m_temporaryScale);
}

Ref<Object> KRDCallout2PathSource::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    KRDPathSource::initWithXMLUnarchiver(unarchiver, node, version);
    const void* self = static_cast<const void*>(this);
    const void* where = static_cast<const void*>(node);
    Size size;
    if (!kraxmlPopulateSizeFromChild(node, KeyrackNamespace, "size", &size)) {
        KRULog(1, "Couldn't get size for %p on node %p, returning nil.", self, where);
        return nullptr;
    }
    float cornerRadius = 0, tailX = 0, tailY = 0, tailSize = 0;
    bool tailAtCenter = false;
    if (!kraxmlGetFloatNsProp(node, KeyrackNamespace, "cornerRadius", &cornerRadius)) {
        KRULog(1, "Couldn't get cornerRadius for %p on node %p, returning nil", self, where);
        return nullptr;
    }
    if (!kraxmlGetFloatNsProp(node, KeyrackNamespace, "tailPositionX", &tailX)) {
        KRULog(1, "Couldn't get tailPosition X for %p on node %p, returning nil", self, where);
        return nullptr;
    }
    if (!kraxmlGetFloatNsProp(node, KeyrackNamespace, "tailPositionY", &tailY)) {
        KRULog(1, "Couldn't get tailPosition Y for %p on node %p, returning nil", self, where);
        return nullptr;
    }
    if (!kraxmlGetFloatNsProp(node, KeyrackNamespace, "tailSize", &tailSize)) {
        KRULog(1, "Couldn't get tailSize for %p on node %p, returning nil", self, where);
        return nullptr;
    }
    if (!kraxmlGetBoolNsProp(node, KeyrackNamespace, "tailAtCenter", &tailAtCenter)) {
        KRULog(1, "Couldn't get tailAtCenter for %p on node %p, returning nil", self, where);
        return nullptr;
    }
    float scale = 1;
    if (!kraxmlGetFloatNsProp(node, KeyrackNamespace, "tempScale", &scale))
        scale = 1;
    m_temporaryScale = scale;
    p_setNaturalSize(size);
    p_setCornerRadius(cornerRadius);
    m_tailPosition = Point::make(tailX, tailY);
    m_tailSize = tailSize;
    m_tailAtCenter = tailAtCenter;
    return Ref<Object>::retain(this);
}
