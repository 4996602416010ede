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

Ref<BezierPath> KRDCallout2PathSource::path() const
{
    Ref<BezierPath> body = p_basePath();
    const Point tip = tailPosition();
    if (body->containsPoint(tip))
        return pathWithFlips(*body);
    // The tail is a wedge from the tip to the body, as wide as the tail size at the point it aims
    // at, reaching past the centre so that it overlaps the body.
    const Point centre = tailCenter();
    const float dx = tip.x - centre.x, dy = tip.y - centre.y;
    const float length = std::hypot(dx, dy);
    if (!(length > 0))
        return pathWithFlips(*body);
    const float half = std::min(std::fabs(tailSize()), 0.45f * std::min(m_naturalSize.width, m_naturalSize.height));
    const Point side = Point::make(-dy / length * half, dx / length * half);
    Ref<BezierPath> tail = BezierPath::make();
    tail->moveToPoint(Point::make(centre.x + side.x, centre.y + side.y));
    tail->lineToPoint(tip);
    tail->lineToPoint(Point::make(centre.x - side.x, centre.y - side.y));
    tail->closePath();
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
