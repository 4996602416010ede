#include "KRRAffineTransformAdditions.h"

#include "KRRUtility.h"

#include "BezierPath.h"

#include <cmath>

void transformRect(const AffineTransformObject& self, const Rect& rect, Point* upperLeft, Point* lowerLeft,
                   Point* lowerRight, Point* upperRight)
{
    const Point corners[4] = {{rect.minX(), rect.minY()},
                              {rect.minX(), rect.maxY()},
                              {rect.maxX(), rect.maxY()},
                              {rect.maxX(), rect.minY()}};
    Point* outs[4] = {upperLeft, lowerLeft, lowerRight, upperRight};
    for (int i = 0; i < 4; ++i) {
        if (outs[i])
            *outs[i] = self.transformPoint(corners[i]);
    }
}

Rect boundsOfTransformedRect(const AffineTransformObject& self, const Rect& rect)
{
    // The platform's bounding box of the four transformed corners, empty rectangles included.
    return ::transformRect(self.transformStruct(), rect);
}

Ref<BezierPath> transformedRectAsPath(const AffineTransformObject& self, const Rect& rect)
{
    Ref<BezierPath> path = BezierPath::bezierPathWithRect(rect);
    path->transformUsingAffineTransform(self.transformStruct());
    return path;
}

bool differsFrom(const AffineTransformObject& self, const AffineTransformObject* other)
{
    return other && !(self.transformStruct() == other->transformStruct());
}

bool differOnlyByTranslation(const AffineTransformObject& self, const AffineTransformObject* other)
{
    if (!other)
        return true;
    const AffineTransform& a = self.transformStruct();
    const AffineTransform& b = other->transformStruct();
    return a.m11 == b.m11 && a.m12 == b.m12 && a.m21 == b.m21 && a.m22 == b.m22;
}

float angle(const AffineTransformObject& self)
{
    const AffineTransform& t = self.transformStruct();
    const double radians = KRRTransformMirrors(t) ? std::atan2(double(-t.m12), double(-t.m11))
                                                  : std::atan2(double(t.m12), double(t.m11));
    return float(radians * 57.29577951308232);
}

bool isAxisAligned(const AffineTransformObject& self)
{
    const float r = std::fabs(float(std::fmod(double(angle(self)), 90.0)));
    return r <= 0.001f || r >= 89.999f;
}

void shearXBy(AffineTransformObject& self, float sx, float sy)
{
    self.prependTransform(AffineTransform{1, sx, sy, 1, 0, 0});
}

Ref<AffineTransformObject> transformWithCGAffineTransform(const AffineTransform& transform)
{
    return AffineTransformObject::make(transform);
}

AffineTransform cgAffineTransform(const AffineTransformObject& self)
{
    return self.transformStruct();
}
