#include "KRRAngleGradient.h"

#include "KRRCanvas.h"
#include "KRRCOWAffineTransform.h"
#include "KRRShadingRep.h"
#include "KRRShape.h"
#include "KRRUtility.h"

#include "BezierPath.h"
#include "BezierPathDrawing.h"
#include "Color.h"
#include "Format.h"
#include "GraphicsContext.h"

#include <cmath>
#include <cstring>

TV_DEFINE_CLASS(KRRAngleGradient, KRRGradient)

namespace {

/// The rotation by the angle (radians) about a point.
AffineTransform angleGradientRotationAbout(Point centre, float radians)
{
    const float c = float(std::cos(double(radians)));
    const float s = float(std::sin(double(radians)));
    const AffineTransform rotation{c, s, -s, c, 0, 0};
    return concat(concat(AffineTransform::translation(-centre.x, -centre.y), rotation),
                  AffineTransform::translation(centre.x, centre.y));
}

} // namespace

Ref<KRRAngleGradient> KRRAngleGradient::make()
{
    return Ref<KRRAngleGradient>::adopt(new KRRAngleGradient);
}

Ref<KRRGradient> KRRAngleGradient::makeBlank() const
{
    return make();
}

void KRRAngleGradient::copyFieldsInto(KRRGradient& copy) const
{
    static_cast<KRRAngleGradient&>(copy).m_angle = m_angle;
}

float KRRAngleGradient::_bestGradientLengthForRect(const Rect& rect, float angle)
{
    // The corner that lies nearer the centre's line after turning the rectangle by −angle ends
    // the extent; its horizontal distance from the centre is half the extent.
    return float((double(rect.width()) * std::fabs(std::cos(double(angle)))
                  + double(rect.height()) * std::fabs(std::sin(double(angle))))
                 / 2.0);
}

void KRRAngleGradient::paintRect(const Rect& rect)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    const Point centre{rect.midX(), rect.midY()};
    if (_useVarnisShadings()) {
        const float length = _bestGradientLengthForRect(rect, -m_angle);
        const Point v{float(length * std::cos(double(m_angle))), float(-length * std::sin(double(m_angle)))};
        const Point p2{centre.x - v.x, centre.y - v.y};
        const float distance = 2 * length;
        context->saveGState();
        context->clipToRect(rect);
        _setAlpha(*context);
        context->translateCTM(p2.x, p2.y);
        context->rotateCTM(-m_angle);
        context->scaleCTM(distance / 100, distance / 100);
        context->setInterpolationQuality(InterpolationQuality::High);
        drawShading(*context);
        context->restoreGState();
        return;
    }
    const Rect box = transformRect(angleGradientRotationAbout(centre, m_angle), rect);
    const AffineTransform back = angleGradientRotationAbout({box.midX(), box.midY()}, -m_angle);
    context->saveGState();
    context->clipToRect(rect);
    context->concatCTM(back);
    context->setInterpolationQuality(InterpolationQuality::High);
    context->drawImage(box, KRRShadingRep::shadingWithGradient(this)->imageRef());
    context->restoreGState();
}

void KRRAngleGradient::paintShape(KRRShape& shape)
{
    GraphicsContext* context = GraphicsContext::current();
    BezierPath* path = shape.transformedPath();
    if (!context || !path)
        return;
    if (shape.canvas() && shape.canvas()->rendersBlackAndWhite()) {
        KRRSetColor(*Color::white());
        fillBezierPath(*path);
        return;
    }
    AffineTransform placement = shape.transform()->transformStruct();
    if (shape.flipsFill())
        placement = concat(concat(AffineTransform::scale(1, -1), AffineTransform::translation(0, shape.naturalSize().height)),
                           placement);
    const Rect area = insetRect(shape.naturalBounds(), -1, -1);
    const Rect box = transformRect(angleGradientRotationAbout({area.midX(), area.midY()}, m_angle), area);
    const AffineTransform back = angleGradientRotationAbout({box.midX(), box.midY()}, -m_angle);

    context->saveGState();
    shape.clip();
    context->concatCTM(placement);
    context->concatCTM(back);
    context->setInterpolationQuality(InterpolationQuality::High);
    if (_useVarnisShadings()) {
        context->translateCTM(box.minX(), box.minY());
        context->scaleCTM(box.width() / 100, box.height() / 100);
        _setAlpha(*context);
        drawShading(*context);
    } else {
        context->drawImage(box, KRRShadingRep::shadingWithGradient(this)->imageRef());
    }
    context->restoreGState();
}

bool KRRAngleGradient::isEqual(const Object* other) const
{
    if (!KRRGradient::isEqual(other))
        return false;
    const auto* gradient = dynamic_cast<const KRRAngleGradient*>(other);
    return gradient && gradient->m_angle == m_angle;
}

std::size_t KRRAngleGradient::hash() const
{
    std::uint32_t hash = gradientHash();
    std::uint32_t bits = 0;
    std::memcpy(&bits, &m_angle, sizeof bits);
    hash ^= bits;
    return (hash << 11) | (hash >> 21);
}

QString KRRAngleGradient::description() const
{
    QStringList stops;
    for (const Ref<KRRGradientStop>& stop : gradientStops())
        stops << stop->description();
    return formatted("KRRAngleGradient<%p>: type=%d opacity=%f angle=%f \n\tstops=(%@)", static_cast<const void*>(this),
                     gradientType(), double(opacity()), double(m_angle), stops.join(QStringLiteral(", ")));
}
