#include "KRRUtility.h"

#include "AffineTransformObject.h"
#include "Color.h"
#include "Format.h"
#include "GraphicsContext.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kKRRUtilityRadiansToDegrees = 57.29577951308232;
constexpr double kKRRUtilityQuarterPi = 0.7853981633974483;

bool krrUtilityNearlyEqual(float a, float b) noexcept
{
    return double(std::fabs(a - b)) < 0.01;
}

} // namespace

float KRRRound(float x) noexcept
{
    const float a = std::fabs(x);
    const float f = a - std::floor(a);
    // Working on x itself with floor and ceiling keeps large values exact.
    if (x >= 0 || std::isnan(x))
        return f >= 0.5f ? std::ceil(x) : std::floor(x);
    return f <= 0.5f ? std::ceil(x) : std::floor(x);
}

float KRRFractionalPart(float x) noexcept
{
    if (x > 0)
        return x - std::floor(x);
    return -((-x) - std::floor(-x));
}

Point KRRIntegralPoint(Point point) noexcept
{
    return {KRRRound(point.x), KRRRound(point.y)};
}

Size KRRIntegralSize(Size size) noexcept
{
    return {KRRRound(size.width), KRRRound(size.height)};
}

Rect KRRIntegralRect(const Rect& rect) noexcept
{
    return {KRRIntegralPoint(rect.origin), KRRIntegralSize(rect.size)};
}

Size KRRCeilSize(Size size) noexcept
{
    return {std::ceil(size.width), std::ceil(size.height)};
}

float KRRClamp(float value, float minimum, float maximum) noexcept
{
    if (value < minimum)
        return minimum;
    if (value > maximum)
        return maximum;
    return value;
}

Point KRRAddPoints(Point a, Point b) noexcept
{
    return {a.x + b.x, a.y + b.y};
}

Point KRRAddPointToPoint(Point a, Point b) noexcept
{
    return KRRAddPoints(a, b);
}

Point KRRSubtractPoints(Point a, Point b) noexcept
{
    return {a.x - b.x, a.y - b.y};
}

Point KRRMultiplyPointScalar(Point point, float factor) noexcept
{
    return {point.x * factor, point.y * factor};
}

Size KRRMultiplySizeScalar(Size size, float factor) noexcept
{
    return {size.width * factor, size.height * factor};
}

Rect KRRMultiplyRectScalar(const Rect& rect, float factor) noexcept
{
    return {KRRMultiplyPointScalar(rect.origin, factor), KRRMultiplySizeScalar(rect.size, factor)};
}

Point KRRMultiplyCGPointScalar(Point point, float factor) noexcept
{
    return KRRMultiplyPointScalar(point, factor);
}

Size KRRMultiplyCGSizeScalar(Size size, float factor) noexcept
{
    return KRRMultiplySizeScalar(size, factor);
}

Rect KRRMultiplyCGRectScalar(const Rect& rect, float factor) noexcept
{
    return KRRMultiplyRectScalar(rect, factor);
}

Size KRRAddSizes(Size a, Size b) noexcept
{
    return {a.width + b.width, a.height + b.height};
}

Size KRRSubtractSizes(Size a, Size b) noexcept
{
    return {a.width - b.width, a.height - b.height};
}

Point KRRAveragePoints(Point a, Point b) noexcept
{
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
}

float KRRDistance(Point a, Point b) noexcept
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

Point KRRCenterOfRect(const Rect& rect) noexcept
{
    return {rect.origin.x + rect.size.width * 0.5f, rect.origin.y + rect.size.height * 0.5f};
}

Rect KRRRectWithPoints(Point a, Point b) noexcept
{
    const float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return Rect::makeXYWH(x, y, std::max(a.x, b.x) - x, std::max(a.y, b.y) - y);
}

Rect KRRRectWithOriginAndSize(Point origin, Size size) noexcept
{
    return {origin, size};
}

Rect KRRRectFromSize(Size size) noexcept
{
    return {{0, 0}, size};
}

Rect KRRRectFromCGRect(const Rect& rect) noexcept
{
    return rect;
}

Rect KRRGrowRectToPoint(const Rect& rect, Point point) noexcept
{
    const float x = std::min(rect.minX(), point.x), y = std::min(rect.minY(), point.y);
    return Rect::makeXYWH(x, y, std::max(rect.maxX(), point.x) - x, std::max(rect.maxY(), point.y) - y);
}

Rect KRRUnionRect(const Rect& a, const Rect& b) noexcept
{
    // Empty only when both sides are 0 or less; a NaN side is not empty.
    const bool aEmpty = a.size.width <= 0 && a.size.height <= 0;
    const bool bEmpty = b.size.width <= 0 && b.size.height <= 0;
    if (aEmpty && bEmpty)
        return Rect::zero();
    if (aEmpty)
        return b;
    if (bEmpty)
        return a;
    const float x = std::min(a.minX(), b.minX()), y = std::min(a.minY(), b.minY());
    return Rect::makeXYWH(x, y, std::max(a.maxX(), b.maxX()) - x, std::max(a.maxY(), b.maxY()) - y);
}

Rect KRRFlipRect(const Rect& rect, const Rect& container) noexcept
{
    return Rect::makeXYWH(rect.origin.x, container.origin.y + container.size.height - rect.origin.y - rect.size.height,
                          rect.size.width, rect.size.height);
}

bool KRRRectIsFinite(const Rect& rect) noexcept
{
    return std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) && std::isfinite(rect.size.width)
        && std::isfinite(rect.size.height);
}

bool KRRNearlyEqualPoints(Point a, Point b) noexcept
{
    return krrUtilityNearlyEqual(a.x, b.x) && krrUtilityNearlyEqual(a.y, b.y);
}

bool KRRNearlyEqualSizes(Size a, Size b) noexcept
{
    return krrUtilityNearlyEqual(a.width, b.width) && krrUtilityNearlyEqual(a.height, b.height);
}

bool KRRNearlyEqualRects(const Rect& a, const Rect& b) noexcept
{
    return KRRNearlyEqualPoints(a.origin, b.origin) && KRRNearlyEqualSizes(a.size, b.size);
}

bool KRRNearlyContainsRect(const Rect& outer, const Rect& inner) noexcept
{
    return containsRect(insetRect(outer, -0.01f, -0.01f), inner);
}

bool KRRIntersectsRect(const Rect& a, const Rect& b) noexcept
{
    if (a.minX() < b.minX() ? !(b.minX() < a.maxX()) : !(a.minX() < b.maxX()))
        return false;
    if (a.minY() < b.minY() ? !(b.minY() < a.maxY()) : !(a.minY() < b.maxY()))
        return false;
    return true;
}

bool KRRPointInRectInclusive(Point point, const Rect& rect) noexcept
{
    return rect.minX() <= point.x && point.x <= rect.maxX() && rect.minY() <= point.y && point.y <= rect.maxY();
}

float KRRDistanceToRect(Point point, const Rect& rect) noexcept
{
    const bool withinX = point.x >= rect.minX() && point.x <= rect.maxX();
    const bool withinY = point.y >= rect.minY() && point.y <= rect.maxY();
    if (withinX && withinY)
        return 0;
    if (withinX)
        return point.y < rect.minY() ? rect.minY() - point.y : point.y - rect.maxY();
    if (withinY)
        return point.x < rect.minX() ? rect.minX() - point.x : point.x - rect.maxX();
    const Point corner{point.x < rect.minX() ? rect.minX() : rect.maxX(),
                       point.y < rect.minY() ? rect.minY() : rect.maxY()};
    return KRRDistance(point, corner);
}

Rect KRRCenterRectOverRect(const Rect& a, const Rect& b) noexcept
{
    const float dx = (b.size.width * 0.5f + b.origin.x) - (a.size.width * 0.5f + a.origin.x);
    const float dy = (b.size.height * 0.5f + b.origin.y) - (a.size.height * 0.5f + a.origin.y);
    return offsetRect(a, dx, dy);
}

Rect KRRIntegralRectFor50PercentCoverage(const Rect& rect) noexcept
{
    const float x0 = KRRRoundedMinX(rect), y0 = KRRRoundedMinY(rect);
    return Rect::makeXYWH(x0, y0, KRRRoundedMaxX(rect) - x0, KRRRoundedMaxY(rect) - y0);
}

float KRRRoundedMinX(const Rect& rect) noexcept
{
    return KRRRound(rect.minX());
}

float KRRRoundedMaxX(const Rect& rect) noexcept
{
    return KRRRound(rect.maxX());
}

float KRRRoundedMinY(const Rect& rect) noexcept
{
    return KRRRound(rect.minY());
}

float KRRRoundedMaxY(const Rect& rect) noexcept
{
    return KRRRound(rect.maxY());
}

float KRRRoundedMidX(const Rect& rect) noexcept
{
    return KRRRound((KRRRoundedMinX(rect) + KRRRoundedMaxX(rect)) * 0.5f);
}

float KRRRoundedMidY(const Rect& rect) noexcept
{
    return KRRRound((KRRRoundedMinY(rect) + KRRRoundedMaxY(rect)) * 0.5f);
}

float KRRPointSquaredLength(Point point) noexcept
{
    return point.x * point.x + point.y * point.y;
}

float KRRPointLength(Point point) noexcept
{
    return std::sqrt(KRRPointSquaredLength(point));
}

Point KRRNormalizePoint(Point point) noexcept
{
    const float k = 1.0f / KRRPointLength(point);
    return {point.x * k, point.y * k};
}

float KRRDotPoints(Point a, Point b) noexcept
{
    return a.x * b.x + a.y * b.y;
}

float KRRCrossPoints(Point a, Point b) noexcept
{
    return a.y * b.x - a.x * b.y;
}

Point KRRRotatePoint90Degrees(Point point, bool counterClockwise) noexcept
{
    return counterClockwise ? Point{-point.y, point.x} : Point{point.y, -point.x};
}

bool KRRNearlyCollinearPoints(Point a, Point b, Point c) noexcept
{
    return double(std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x))) < 0.01;
}

Size KRRScaleSizeWithinSize(Size size, Size bounds) noexcept
{
    const float ratio = size.width / size.height;
    const float boundsRatio = bounds.width / bounds.height;
    if (ratio > boundsRatio)
        return {bounds.width, size.height * bounds.width / size.width};
    if (ratio == boundsRatio)
        return bounds;
    return {size.width * bounds.height / size.height, bounds.height};
}

Size KRRSizeWithAspectRatio(Size size, Size ratio) noexcept
{
    if (size == ratio || ratio.width == 0 || ratio.height == 0 || ratio.width == FLT_MAX || ratio.height == FLT_MAX)
        return size;
    if (size.width == ratio.width)
        return {size.height * ratio.width / ratio.height, size.height};
    if (size.height == ratio.height)
        return {size.width, size.width * ratio.height / ratio.width};
    const float width = size.height * ratio.width / ratio.height;
    if (width > size.width)
        return {width, size.height};
    return {size.width, size.width * ratio.height / ratio.width};
}

int _compute_outcode(Point point, const Rect& rect) noexcept
{
    int code = 0;
    if (point.y > rect.maxY())
        code = 1;
    else if (point.y < rect.minY())
        code = 2;
    if (point.x > rect.maxX())
        code += 4;
    else if (point.x < rect.minX())
        code += 8;
    return code;
}

bool KRRLineIntersectsRect(Point p0, Point p1, const Rect& rect) noexcept
{
    const int c0 = _compute_outcode(p0, rect);
    const int c1 = _compute_outcode(p1, rect);
    if (c0 == 0 || c1 == 0)
        return true;
    if (c0 & c1)
        return false;
    const Point m{(p0.x + p1.x) * 0.5f, (p0.y + p1.y) * 0.5f};
    return KRRLineIntersectsRect(p0, m, rect) || KRRLineIntersectsRect(m, p1, rect);
}

void KRROriginRotate(float distance, float angle, Point* out) noexcept
{
    if (!out)
        return;
    *out = {float(distance * std::cos(double(angle))), float(distance * std::sin(double(angle)))};
}

float KRRAngleFromDelta(Point delta) noexcept
{
    return float(std::atan2(double(delta.y), double(delta.x)));
}

float KRRNormalizeAngleInDegrees(float degrees) noexcept
{
    float r = float(std::fmod(double(degrees), 360.0));
    if (r < 0)
        r = float(double(r) + 360.0);
    return r == 0 ? 0.0f : r;
}

float KRRNormalizeAngleInRadians(float radians) noexcept
{
    double r = std::fmod(double(radians), KRR_2PI);
    if (r < 0)
        r += KRR_2PI;
    return r == 0 ? 0.0f : float(r);
}

Point KRRShiftConstrainDeltaToAngle(Point delta, float angle) noexcept
{
    const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    return {float(length * std::cos(double(angle))), float(length * std::sin(double(angle)))};
}

Point KRRShiftConstrainDelta(Point delta) noexcept
{
    const float a = float(std::atan2(double(delta.y), double(delta.x)));
    const float turned = float(double(a) + KRR_2PI);
    const float steps = float(double(turned) / kKRRUtilityQuarterPi);
    const float rounded = float(double(steps) + 0.5);
    const double k = std::trunc(double(rounded));
    return KRRShiftConstrainDeltaToAngle(delta, float(k * kKRRUtilityQuarterPi));
}

bool KRRTransformMirrors(const AffineTransform& t) noexcept
{
    return t.m11 * t.m22 < 0.0f || t.m12 * t.m21 > 0.0f;
}

int KRRGetCanvasSpaceCorners(const Rect& rect, const AffineTransform& transform, Point* upperLeft, Point* lowerLeft,
                             Point* lowerRight, Point* upperRight) noexcept
{
    const Point corners[4] = {
        transformPoint(transform, {rect.minX(), rect.minY()}),
        transformPoint(transform, {rect.minX(), rect.maxY()}),
        transformPoint(transform, {rect.maxX(), rect.maxY()}),
        transformPoint(transform, {rect.maxX(), rect.minY()}),
    };
    const Point middle = transformPoint(transform, KRRCenterOfRect(rect));
    int best = 0;
    double bestDistance = 1000000.0;
    for (int i = 0; i < 4; ++i) {
        const float alpha = float(std::atan2(double(corners[i].y - middle.y), double(corners[i].x - middle.x))
                                  * kKRRUtilityRadiansToDegrees);
        double beta = std::fmod(double(alpha), 360.0);
        if (beta < 0)
            beta += 360.0;
        // The canvas grows downwards, so the visual direction runs the other way round; 135° is
        // up and to the left.
        const double gamma = beta == 0 ? 360.0 : 360.0 - beta;
        const double distance = std::fabs(gamma - 135.0);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    const bool mirrors = KRRTransformMirrors(transform);
    if (upperLeft)
        *upperLeft = corners[best];
    if (lowerRight)
        *lowerRight = corners[(best + 2) % 4];
    if (lowerLeft)
        *lowerLeft = corners[(best + (mirrors ? 3 : 1)) % 4];
    if (upperRight)
        *upperRight = corners[(best + (mirrors ? 1 : 3)) % 4];
    return best;
}

bool KRRIsFlipped(const AffineTransformObject& transform) noexcept
{
    return KRRTransformMirrors(transform.transformStruct());
}

QString KRRStringFromTransform(const AffineTransformObject& transform)
{
    return KRRStringFromCGTransform(transform.transformStruct());
}

QString KRRStringFromCGTransform(const AffineTransform& t)
{
    return formatted("{%f, %f, %f, %f, %f, %f}", double(t.m11), double(t.m12), double(t.m21), double(t.m22),
                     double(t.tX), double(t.tY));
}

float KRRRandom() noexcept
{
    return float(random()) * 4.656613e-10f;
}

Point KRRContextConvertPointToDeviceSpace(const GraphicsContext& context, Point point) noexcept
{
    return context.convertPointToDeviceSpace(point);
}

Point KRRContextConvertPointToUserSpace(const GraphicsContext& context, Point point) noexcept
{
    return context.convertPointToUserSpace(point);
}

Size KRRContextConvertSizeToDeviceSpace(const GraphicsContext& context, Size size) noexcept
{
    return context.convertSizeToDeviceSpace(size);
}

Size KRRContextConvertSizeToUserSpace(const GraphicsContext& context, Size size) noexcept
{
    return context.convertSizeToUserSpace(size);
}

Rect KRRContextConvertRectToDeviceSpace(const GraphicsContext& context, const Rect& rect) noexcept
{
    return {context.convertPointToDeviceSpace(rect.origin), context.convertSizeToDeviceSpace(rect.size)};
}

Rect KRRContextConvertRectToUserSpace(const GraphicsContext& context, const Rect& rect) noexcept
{
    return {context.convertPointToUserSpace(rect.origin), context.convertSizeToUserSpace(rect.size)};
}

void KRRSetColor(const Color& color)
{
    if (GraphicsContext* context = GraphicsContext::current())
        context->setColor(color);
}
