#include "KRDScalarPathSource.h"

#include "KRACommon.h"
#include "KRAXMLAttributes.h"
#include "KRULog.h"

#include "BezierPath.h"
#include "Format.h"
#include "Number.h"

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(KRDScalarPathSource, KRDPathSource)

namespace {

[[maybe_unused]] const bool gScalarPathSourceMethodsInstalled = [] {
    KRDScalarPathSource::staticClass().addMethod(Selector("setScalarValue:"), [](Object& self, const Arguments& a) -> Ref<Object> {
        static_cast<KRDScalarPathSource&>(self).setScalarValue(a.empty() ? nullptr : a[0].get());
        return nullptr;
    });
    return true;
}();

/// A line from the current point toward the corner, then an arc of the radius tangent to both
/// legs of the corner, ending on the leg toward `to`.
void appendTangentArc(BezierPath& path, Point corner, Point to, float radius)
{
    const Point from = path.currentPoint();
    const double ux = from.x - corner.x, uy = from.y - corner.y;
    const double vx = to.x - corner.x, vy = to.y - corner.y;
    const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    if (!(lu > 0) || !(lv > 0) || !(radius > 0)) {
        path.lineToPoint(corner);
        return;
    }
    const double ax = ux / lu, ay = uy / lu, bx = vx / lv, by = vy / lv;
    const double half = std::acos(std::clamp(ax * bx + ay * by, -1.0, 1.0)) / 2;
    if (!(std::sin(half) > 0)) {
        path.lineToPoint(corner);
        return;
    }
    const double reach = radius / std::tan(half);
    const double toCentre = radius / std::sin(half);
    const double mx = ax + bx, my = ay + by, lm = std::hypot(mx, my);
    const Point centre = Point::make(float(corner.x + mx / lm * toCentre), float(corner.y + my / lm * toCentre));
    const Point start = Point::make(float(corner.x + ax * reach), float(corner.y + ay * reach));
    const Point end = Point::make(float(corner.x + bx * reach), float(corner.y + by * reach));
    const double startAngle = std::atan2(start.y - centre.y, start.x - centre.x) * 180 / M_PI;
    const double endAngle = std::atan2(end.y - centre.y, end.x - centre.x) * 180 / M_PI;
    // The short way round: the arc between the two tangent points never exceeds a half turn.
    double sweep = std::fmod(endAngle - startAngle, 360.0);
    if (sweep > 180)
        sweep -= 360;
    if (sweep <= -180)
        sweep += 360;
    const bool clockwise = sweep < 0;
    path.appendBezierPathWithArcWithCenter(centre, radius, float(startAngle), float(endAngle), clockwise);
}

} // namespace

Ref<KRDScalarPathSource> KRDScalarPathSource::make()
{
    return Ref<KRDScalarPathSource>::adopt(new KRDScalarPathSource);
}

Ref<KRDScalarPathSource> KRDScalarPathSource::pathSourceWithType(std::int32_t type, float scalar, Size naturalSize)
{
    Ref<KRDScalarPathSource> source = make();
    source->m_type = type;
    source->m_scalar = scalar;
    source->m_naturalSize = naturalSize;
    return source;
}

void KRDScalarPathSource::setScalarValue(const Object* value)
{
    if (const auto* number = objectCast<const Number>(value))
        m_scalar = number->floatValue();
}

Ref<Object> KRDScalarPathSource::valueForSetSelector(Selector selector) const
{
    if (selector == Selector("setScalarValue:"))
        return Number::fromFloat(m_scalar);
    return KRDPathSource::valueForSetSelector(selector);
}

Ref<BezierPath> KRDScalarPathSource::path() const
{
    const float w = m_naturalSize.width, h = m_naturalSize.height;
    Ref<BezierPath> outline = BezierPath::make();
    switch (m_type) {
    case 0: {
        const float r = float(std::min({double(m_scalar), double(h) / 2, double(w) / 2}));
        if (r == 0) {
            outline->appendBezierPathWithRect(Rect::makeXYWH(0, 0, w, h));
            break;
        }
        outline->moveToPoint(Point::make(0, h - r));
        appendTangentArc(*outline, Point::make(0, 0), Point::make(r, 0), r);
        appendTangentArc(*outline, Point::make(w, 0), Point::make(w, r), r);
        appendTangentArc(*outline, Point::make(w, h), Point::make(w - r, h), r);
        appendTangentArc(*outline, Point::make(0, h), Point::make(0, h - r), r);
        outline->closePath();
        break;
    }
    case 1: {
        const int n = KRDOutlineCount(m_scalar);
        const double radius = w / 2.0;
        const float step = float(2 * M_PI / n);
        for (int i = 0; i < n; ++i) {
            const double angle = double(i * step) - M_PI / 2;
            const Point vertex = Point::make(float(radius + radius * std::cos(angle)), float(radius + radius * std::sin(angle)));
            if (i == 0)
                outline->moveToPoint(vertex);
            else
                outline->lineToPoint(vertex);
        }
        outline->closePath();
        outline->transformUsingAffineTransform(AffineTransform::scale(1, w != 0 ? h / w : 1));
        break;
    }
    case 2: {
        const float c = std::clamp(m_scalar * h, 0.0f, std::max(w, 0.0f));
        if (c == 0) {
            outline->appendBezierPathWithRect(Rect::makeXYWH(0, 0, w, h));
            break;
        }
        outline->moveToPoint(Point::make(0, 0));
        outline->lineToPoint(Point::make(w - c, 0));
        outline->lineToPoint(Point::make(w, h / 2));
        outline->lineToPoint(Point::make(w - c, h));
        outline->lineToPoint(Point::make(0, h));
        outline->lineToPoint(Point::make(c, h / 2));
        outline->lineToPoint(Point::make(0, 0));
        outline->closePath();
        break;
    }
    default:
        return nullptr;
    }
    return pathWithFlips(*outline);
}

bool KRDScalarPathSource::isEqual(const Object* other) const
{
    if (!KRDPathSource::isEqual(other))
        return false;
    const auto* source = static_cast<const KRDScalarPathSource*>(other);
    return source->m_type == m_type && source->m_scalar == m_scalar && source->m_naturalSize == m_naturalSize;
}

QString KRDScalarPathSource::description() const
{
    QString text = KRDPathSource::description();
    text.chop(1);
    return text + formatted("; type=%d; scalar=%f; natural size={%g, %g}>", int(m_type), double(m_scalar),
                      double(m_naturalSize.width), double(m_naturalSize.height));
}

Ref<Object> KRDScalarPathSource::copy() const
{
    Ref<KRDScalarPathSource> copy = pathSourceWithType(m_type, m_scalar, m_naturalSize);
    copy->copyFlipsFrom(*this);
    return copy;
}

void KRDScalarPathSource::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    KRDPathSource::encodeWithXMLArchiver(archiver, node, version);
    kraxmlSetDoubleNsPropOrRaise(node, KeyrackNamespace, "scalar", double(m_scalar));
    kraxmlSetLongNsPropOrRaise(node, KeyrackNamespace, "type", m_type);
    kraxmlCreateSizeChild(node, KeyrackNamespace, "size", m_naturalSize);
}

Ref<Object> KRDScalarPathSource::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    KRDPathSource::initWithXMLUnarchiver(unarchiver, node, version);
    double scalar = 0;
    if (!kraxmlGetDoubleNsProp(node, KeyrackNamespace, "scalar", &scalar)) {
        KRULog(1, "No scalar prop for KRDScalarPathSource %p on node %p, using 0 as default", static_cast<const void*>(this),
            static_cast<const void*>(node));
        scalar = 0;
    }
    std::int32_t type = 0;
    if (!kraxmlGetLongNsProp(node, KeyrackNamespace, "type", &type)) {
        KRULog(1, "Couldn't get type value for KRDScalarPathSource %p on node %p.  bUsing rounded rectangle as default.",
            static_cast<const void*>(this), static_cast<const void*>(node));
        type = 0;
    }
    Size size;
    if (!kraxmlPopulateSizeFromChild(node, KeyrackNamespace, "size", &size)) {
        KRULog(1, "Couldn't get natural size for KRDScalarPathSource %p from node %p.  Returning nil.",
            static_cast<const void*>(this), static_cast<const void*>(node));
        return nullptr;
    }
    m_type = type;
    m_scalar = float(scalar);
    m_naturalSize = size;
    return Ref<Object>::retain(this);
}
