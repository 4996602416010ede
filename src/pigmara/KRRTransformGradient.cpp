#include "KRRTransformGradient.h"

#include "KRRCanvas.h"
#include "KRRCOWAffineTransform.h"
#include "KRRShadingRep.h"
#include "KRRShape.h"
#include "KRRUtility.h"

#include "AffineTransformObject.h"
#include "AssertionHandler.h"
#include "BezierPath.h"
#include "BezierPathDrawing.h"
#include "Color.h"
#include "Format.h"
#include "GraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

TV_DEFINE_CLASS(KRRTransformGradient, KRRGradient)

namespace {

QString transformGradientPointText(Point point)
{
    return formatted("{%g, %g}", double(point.x), double(point.y));
}

std::uint32_t transformGradientFold(std::uint32_t hash, float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    hash ^= bits;
    return (hash << 11) | (hash >> 21);
}

} // namespace

Ref<KRRTransformGradient> KRRTransformGradient::make()
{
    return Ref<KRRTransformGradient>::adopt(new KRRTransformGradient);
}

Ref<KRRGradient> KRRTransformGradient::makeBlank() const
{
    return make();
}

void KRRTransformGradient::copyFieldsInto(KRRGradient& copy) const
{
    auto& gradient = static_cast<KRRTransformGradient&>(copy);
    gradient.m_start = m_start;
    gradient.m_end = m_end;
    gradient.m_baseNaturalSize = m_baseNaturalSize;
}

void KRRTransformGradient::initWithStartColor(const Color* start, const Color* end, int type)
{
    KRRGradient::initWithStartColor(start, end, type);
    p_setDefaultValues();
}

void KRRTransformGradient::initWithColors(const std::vector<Ref<KRRGradientStop>>& stops, int type)
{
    KRRGradient::initWithColors(stops, type);
    p_setDefaultValues();
}

void KRRTransformGradient::p_setDefaultValues()
{
    m_start = KRRIntegralPoint({50, 50});
    m_end = KRRIntegralPoint({m_start.x + 50, m_start.y});
    m_baseNaturalSize = {100, 100};
}

void KRRTransformGradient::setBaseNaturalSize(Size size) noexcept
{
    m_baseNaturalSize = {size.width > 0 ? size.width : 1, size.height > 0 ? size.height : 1};
}

Point KRRTransformGradient::p_scalePointToShape(Point point, Size size) const noexcept
{
    return {point.x * size.width / m_baseNaturalSize.width, point.y * size.height / m_baseNaturalSize.height};
}

Point KRRTransformGradient::p_scalePointFromShape(Point point, Size size) const noexcept
{
    return {point.x * m_baseNaturalSize.width / size.width, point.y * m_baseNaturalSize.height / size.height};
}

Ref<KRRTransformGradient> KRRTransformGradient::cloneWithColors(const std::vector<Ref<KRRGradientStop>>& stops) const
{
    Ref<KRRTransformGradient> gradient = make();
    gradient->initWithColors(stops, gradientType());
    gradient->m_start = m_start;
    gradient->m_end = m_end;
    gradient->m_baseNaturalSize = m_baseNaturalSize;
    return gradient;
}

void KRRTransformGradient::upgradeIfNecessaryWithBaseNaturalSize(Size size)
{
    if (!m_transformBeforeUpgrade)
        return;
    const std::optional<AffineTransform> inverse = invert(*m_transformBeforeUpgrade);
    if (inverse)
        setBaseNaturalSize(transformSize(*inverse, size));
    m_transformBeforeUpgrade.reset();
}

void KRRTransformGradient::p_drawVarnisShadingInContext(GraphicsContext& context, Size gradientNaturalSize,
                                                        Size baseNaturalSize, Point start, Point end)
{
    context.scaleCTM(gradientNaturalSize.width / baseNaturalSize.width,
                     gradientNaturalSize.height / baseNaturalSize.height);
    context.translateCTM(start.x, start.y);
    context.rotateCTM(KRRAngleFromDelta({end.x - start.x, end.y - start.y}));
    const float scale = KRRDistance(start, end) / 100;
    context.scaleCTM(scale, scale);
    _setAlpha(context);
    context.setInterpolationQuality(InterpolationQuality::High);
    drawShading(context);
}

void KRRTransformGradient::paintRect(const Rect& rect)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    context->saveGState();
    context->clipToRect(rect);
    context->translateCTM(rect.minX(), rect.minY());
    p_drawVarnisShadingInContext(*context, rect.size, m_baseNaturalSize, m_start, m_end);
    context->restoreGState();
}

void KRRTransformGradient::paintRectForColorWell(const Rect& rect)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    context->saveGState();
    context->clipToRect(rect);
    context->translateCTM(rect.minX(), rect.minY());
    p_drawVarnisShadingInContext(*context, rect.size, rect.size, {rect.width() / 2, rect.height() / 2},
                                 {rect.width(), rect.height() / 2});
    context->restoreGState();
}

void KRRTransformGradient::paintShape(KRRShape& shape)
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
    Ref<AffineTransformObject> gradientTransform = shape.gradientTransform();
    AffineTransform placement = gradientTransform ? gradientTransform->transformStruct() : AffineTransform::identity();
    if (shape.flipsFill())
        placement = concat(concat(AffineTransform::scale(1, -1), AffineTransform::translation(0, shape.naturalSize().height)),
                           placement);

    if (_useVarnisShadings()) {
        context->saveGState();
        shape.clip();
        context->concatCTM(placement);
        p_drawVarnisShadingInContext(*context, shape.gradientNaturalSize(), m_baseNaturalSize, m_start, m_end);
        context->restoreGState();
        return;
    }
    if (gradientType() != KRRGradientTypeLinear && gradientType() != KRRGradientTypeRadial)
        AssertionHandler::currentHandler().handleFailureInMethod(
            Selector("paintShape:"), this, QStringLiteral(__FILE__), __LINE__,
            formatted("Transform gradients of type %d can't be drawn with KRRShadingRep", gradientType()));
    const Rect unit = transformRect(placement, Rect::makeXYWH(0, 0, 1, 1));
    if (unit.width() == 0 || unit.height() == 0)
        return;
    context->saveGState();
    shape.clip();
    context->concatCTM(placement);
    if (gradientType() == KRRGradientTypeLinear)
        p_drawLinearShadingRepInContext(*context, shape.gradientNaturalSize());
    else
        p_drawRadialShadingRepInContext(*context, shape.gradientNaturalSize());
    context->restoreGState();
}

void KRRTransformGradient::p_drawLinearShadingRepInContext(GraphicsContext& context, Size gradientNaturalSize)
{
    // The same frame as the vector shading: its 100 units run from the start to the end point.
    context.scaleCTM(gradientNaturalSize.width / m_baseNaturalSize.width,
                     gradientNaturalSize.height / m_baseNaturalSize.height);
    context.translateCTM(m_start.x, m_start.y);
    context.rotateCTM(KRRAngleFromDelta({m_end.x - m_start.x, m_end.y - m_start.y}));
    const float scale = KRRDistance(m_start, m_end) / 100;
    if (!(scale > 0))
        return;
    context.scaleCTM(scale, scale);
    context.setInterpolationQuality(InterpolationQuality::High);
    // The strip between the ends, high enough to cover all that the clip lets through.
    const Rect visible = context.clipBoundingBox();
    const float reach = std::max(std::fabs(visible.minY()), std::fabs(visible.maxY())) + 1;
    context.clipToRect(Rect::makeXYWH(0, -reach, 100, 2 * reach));
    context.drawImage(Rect::makeXYWH(0, -reach, 100, 2 * reach), KRRShadingRep::shadingWithGradient(this)->imageRef());
}

void KRRTransformGradient::p_drawRadialShadingRepInContext(GraphicsContext& context, Size g)
{
    KRRShadingRep* rep = KRRShadingRep::shadingWithGradient(this);
    const QImage image = rep->imageRef();
    const float h = float(image.width()) / 2;
    const float k = KRRDistance(m_start, m_end) / h;
    const AffineTransform disc = concat(concat(AffineTransform::scale(k, k), AffineTransform::translation(m_start.x, m_start.y)),
                                        AffineTransform::scale(g.width / m_baseNaturalSize.width,
                                                               g.height / m_baseNaturalSize.height));
    context.setInterpolationQuality(InterpolationQuality::High);
    const Rect square = Rect::makeXYWH(-h, -h, 2 * h, 2 * h);
    const Rect discBounds = transformRect(disc, square);
    // Beyond the disc the gradient keeps its last colour.
    const Rect visible = insetRect(context.clipBoundingBox(), -1, -1);
    context.saveGState();
    Ref<BezierPath> outside = BezierPath::bezierPathWithRect(visible);
    outside->appendBezierPathWithRect(discBounds);
    context.clipToPath(*outside, BezierPath::WindingRule::EvenOdd);
    if (Color* last = lastColor()) {
        if (Ref<Color> rgb = last->usingColorSpace(Color::Space::CalibratedRGB))
            context.setFillColor(*rgb);
    }
    context.fillRect(visible);
    context.restoreGState();
    context.concatCTM(disc);
    context.drawImage(square, image);
}

bool KRRTransformGradient::isEqualAsGradientWithBaseSize(const Object* other) const
{
    if (!KRRGradient::isEqual(other))
        return false;
    const auto* gradient = dynamic_cast<const KRRTransformGradient*>(other);
    return gradient && gradient->m_baseNaturalSize == m_baseNaturalSize;
}

bool KRRTransformGradient::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    if (!isEqualAsGradientWithBaseSize(other))
        return false;
    const auto& gradient = static_cast<const KRRTransformGradient&>(*other);
    return gradient.m_start == m_start && gradient.m_end == m_end;
}

bool KRRTransformGradient::isEqualIgnoringTransform(const KRRGradient* other) const
{
    return other == this || isEqualAsGradientWithBaseSize(other);
}

std::size_t KRRTransformGradient::hash() const
{
    std::uint32_t hash = gradientHash();
    for (float value : {m_start.x, m_start.y, m_end.x, m_end.y, m_baseNaturalSize.width, m_baseNaturalSize.height})
        hash = transformGradientFold(hash, value);
    return hash;
}

QString KRRTransformGradient::description() const
{
    QStringList stops;
    for (const Ref<KRRGradientStop>& stop : gradientStops())
        stops << stop->description();
    return formatted("KRRTransformGradient<%p>: type=%d opacity=%f start=%@ end=%@ \n\tstops=(%@) \n\tbase size=%@",
                     static_cast<const void*>(this), gradientType(), double(opacity()),
                     transformGradientPointText(m_start), transformGradientPointText(m_end),
                     stops.join(QStringLiteral(", ")),
                     formatted("{%g, %g}", double(m_baseNaturalSize.width), double(m_baseNaturalSize.height)));
}
