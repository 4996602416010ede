#include "QPAffineTransformUtilities.h"

#include <cmath>

Ref<AffineTransformObject> QPRotationTransform(float degrees)
{
    Ref<AffineTransformObject> transform = AffineTransformObject::make();
    transform->rotateByDegrees(degrees);
    return transform;
}

Ref<AffineTransformObject> QPCreateRotationTransform(float degrees)
{
    return QPRotationTransform(degrees);
}

Ref<AffineTransformObject> QPFlipTransform(bool flipHorizontally, bool flipVertically)
{
    return AffineTransformObject::make(AffineTransform::scale(flipHorizontally ? -1 : 1, flipVertically ? -1 : 1));
}

Ref<AffineTransformObject> QPConcatenateTransforms(const AffineTransformObject& first,
                                                   const AffineTransformObject& second)
{
    return AffineTransformObject::make(concat(first.transformStruct(), second.transformStruct()));
}

float QPScaleRatio(float from, float to)
{
    if (from == 0 && to == 0)
        return 1;
    return to / from;
}

Rect QPTransformRect(const Rect& rect, const AffineTransformObject& transform)
{
    return Rect::make(transform.transformPoint(rect.origin), transform.transformSize(rect.size));
}

Size QPRotatedBoundingSize(Size size, float degrees)
{
    return transformRect(AffineTransform::rotationDegrees(-degrees), Rect::makeXYWH(0, 0, size.width, size.height)).size;
}

Size QPScaleFactorsBetweenRects(const Rect& from, const Rect& to)
{
    return {QPScaleRatio(from.size.width, to.size.width), QPScaleRatio(from.size.height, to.size.height)};
}

void QPAppendRectMappingTransform(AffineTransformObject& transform, const Rect& from, const Rect& to)
{
    const Size factors = QPScaleFactorsBetweenRects(from, to);
    transform.appendTransform(AffineTransform::translation(-(from.origin.x + 0.5f * from.size.width),
                                                           -(from.origin.y + 0.5f * from.size.height)));
    transform.appendTransform(AffineTransform::scale(factors.width, factors.height));
    transform.appendTransform(
        AffineTransform::translation(to.origin.x + 0.5f * to.size.width, to.origin.y + 0.5f * to.size.height));
}

Ref<AffineTransformObject> QPCreateRectMappingTransform(const Rect& from, const Rect& to)
{
    Ref<AffineTransformObject> transform = AffineTransformObject::make();
    QPAppendRectMappingTransform(*transform, from, to);
    return transform;
}

namespace {

float qpTransformSign(float value)
{
    return value > 0 ? 1.0f : value < 0 ? -1.0f : 0.0f;
}

} // namespace

QPTransformRecord ttTransformStruct(const AffineTransform& transform)
{
    QPTransformRecord record;
    record.scaleX = std::hypot(double(transform.m11), double(transform.m12));
    record.scaleY = std::hypot(double(transform.m21), double(transform.m22));
    float a = float(transform.m11 / record.scaleX);
    float b = float(transform.m12 / record.scaleX);
    float c = float(transform.m21 / record.scaleY);
    float d = float(transform.m22 / record.scaleY);
    if (std::abs(a) < 0.001f) {
        a = 0;
        d = 0;
        c = qpTransformSign(c);
        b = qpTransformSign(b);
    } else if (std::abs(c) < 0.001f) {
        c = 0;
        b = 0;
        a = qpTransformSign(a);
        d = qpTransformSign(d);
    }
    record.rotation = std::atan2(double(b), double(d)) * 180.0 / 3.141592653589793;
    if (a == 0)
        record.flipped = qpTransformSign(c) == qpTransformSign(b);
    else
        record.flipped = (a > 0 ? 1.0f : -1.0f) != qpTransformSign(d);
    record.reserved = 0;
    return record;
}
