#include "QPGeometryFunctions.h"

#include "BezierPath.h"

#include <algorithm>
#include <cmath>

void QPRgbToHsl(float red, float green, float blue, float* hue, float* saturation, float* lightness)
{
    const float maximum = std::max({red, green, blue});
    const float minimum = std::min({red, green, blue});
    const float l = (maximum + minimum) / 2;
    float h = 0, s = 0;
    if (maximum != minimum) {
        const float d = maximum - minimum;
        if (l > 0 && l < 1)
            s = l < 0.5f ? d / (2 * l) : d / (2 - 2 * l);
        if (red == maximum)
            h = (green - blue) / d;
        else if (green == maximum)
            h = 2 + (blue - red) / d;
        else
            h = 4 + (red - green) / d;
        h *= 60;
    }
    *hue = h;
    *saturation = s;
    *lightness = l;
}

namespace {

float qpHueToChannel(float p, float q, float t)
{
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (6 * t < 1)
        return p + (q - p) * 6 * t;
    if (2 * t < 1)
        return q;
    if (3 * t < 2)
        return p + (q - p) * (2.0f / 3.0f - t) * 6;
    return p;
}

} // namespace

void QPHslToRgb(float hue, float saturation, float lightness, float* red, float* green, float* blue)
{
    const float h = hue / 360;
    if (lightness == 0) {
        *red = *green = *blue = 0;
        return;
    }
    if (saturation == 0) {
        *red = *green = *blue = lightness;
        return;
    }
    const float q = lightness <= 0.5f ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
    const float p = 2 * lightness - q;
    *red = qpHueToChannel(p, q, h + 1.0f / 3.0f);
    *green = qpHueToChannel(p, q, h);
    *blue = qpHueToChannel(p, q, h - 1.0f / 3.0f);
}

bool QPNearlyEqual(double a, double b)
{
    return std::abs(a) * 0.0000001 >= std::abs(a - b);
}

bool QPNearlyEqualFloat(float a, float b)
{
    return float(std::abs(a) * 0.0000001) >= std::abs(a - b);
}

bool QPNearlyEqualWithin(double a, double b, double tolerance)
{
    return std::abs(a - b) <= tolerance;
}

std::uint32_t QPHashInt(std::uint32_t x)
{
    return x * 0x9E3779B1u;
}

bool QPIsNonNull(const void* pointer)
{
    return pointer != nullptr;
}

Rect QPRectCenteredAt(float centerX, float centerY, float width, float height)
{
    return Rect::makeXYWH(centerX - width / 2, centerY - height / 2, width, height);
}

Rect QPRectScaled(const Rect& rect, float sx, float sy)
{
    return Rect::makeXYWH(rect.origin.x * sx, rect.origin.y * sy, rect.size.width * sx, rect.size.height * sy);
}

Rect QPRectScaledUniformly(const Rect& rect, float scale)
{
    return QPRectScaled(rect, scale, scale);
}

Rect QPRectStandardized(const Rect& rect)
{
    return QPRectCenteredAt(rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2,
                            std::abs(rect.size.width), std::abs(rect.size.height));
}

Rect QPRectRotated90(const Rect& rect)
{
    return QPRectCenteredAt(rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2,
                            rect.size.height, rect.size.width);
}

namespace {

// Width and length of each size, in units of the line's width.
constexpr float qpOpenArrowSizes[3] = {3.5f, 4.5f, 6.0f};
constexpr float qpLineEndSizes[3] = {1.57f, 2.58f, 4.64f};
// Every outline is drawn a third larger than its table size.
constexpr float qpLineEndScale = 1.6666666f;

bool qpLineEndIndexIsValid(std::int32_t index)
{
    return index >= 0 && index < 3;
}

float qpLineEndSize(std::int32_t kind, std::int32_t index)
{
    return kind == QPLineEndOpenArrow ? qpOpenArrowSizes[index] : qpLineEndSizes[index];
}

float qpLineEndReach(std::int32_t kind, float length)
{
    return kind == QPLineEndDiamond || kind == QPLineEndOval ? length / 2 : 0;
}

void qpAppendOpenArrow(BezierPath& path, float w, float l)
{
    // A chevron one unit thick whose barbs end in half circles; a is where the outer edge meets
    // the barb's end circle.
    const double halfWidth = w / 2.0;
    const double a = 2 * std::atan((std::sqrt((l - 0.5) * (l - 0.5) + halfWidth * (halfWidth - 1)) - (l - 0.5))
                                   / (halfWidth - 1));
    const double aDegrees = a * 180.0 / 3.141592653589793;
    const double c = halfWidth - 0.5;
    const double innerVertex = l - 1 / std::sin(a);
    path.moveToPoint({0, l});
    path.lineToPoint({float(c + std::cos(a) / 2), float(0.5 + std::sin(a) / 2)});
    path.appendBezierPathWithArcWithCenter({float(c), 0.5f}, 0.5f, float(aDegrees), float(aDegrees - 180), true);
    path.lineToPoint({0, float(innerVertex)});
    path.lineToPoint({float(-(c - std::cos(a) / 2)), float(0.5 - std::sin(a) / 2)});
    path.appendBezierPathWithArcWithCenter({float(-c), 0.5f}, 0.5f, float(-aDegrees), float(-180 - aDegrees), true);
    path.closePath();
    path.transformUsingAffineTransform(AffineTransform::translation(0, float(-innerVertex)));
}

} // namespace

Ref<BezierPath> QPLineEndPath(std::int32_t kind, std::int32_t widthIndex, std::int32_t lengthIndex)
{
    Ref<BezierPath> path = BezierPath::make();
    if (!qpLineEndIndexIsValid(widthIndex) || !qpLineEndIndexIsValid(lengthIndex))
        return path;
    const float w = qpLineEndSize(kind, widthIndex);
    const float l = qpLineEndSize(kind, lengthIndex);
    switch (kind) {
    case QPLineEndTriangle:
        path->moveToPoint({w / 2, 0});
        path->lineToPoint({0, l});
        path->lineToPoint({-w / 2, 0});
        path->closePath();
        break;
    case QPLineEndNotchedTriangle:
        path->moveToPoint({w / 2, 0});
        path->lineToPoint({0, l});
        path->lineToPoint({-w / 2, 0});
        path->lineToPoint({0, l / 3});
        path->closePath();
        path->transformUsingAffineTransform(AffineTransform::translation(0, -l / 3));
        break;
    case QPLineEndDiamond:
        path->moveToPoint({w / 2, 0});
        path->lineToPoint({0, l / 2});
        path->lineToPoint({-w / 2, 0});
        path->lineToPoint({0, -l / 2});
        path->closePath();
        break;
    case QPLineEndOval:
        path->appendBezierPathWithOvalInRect(Rect::makeXYWH(-w / 2, -l / 2, w, l));
        break;
    case QPLineEndOpenArrow:
        qpAppendOpenArrow(*path, w, l);
        break;
    default:
        return path;
    }
    path->transformUsingAffineTransform(AffineTransform::scale(qpLineEndScale, qpLineEndScale));
    return path;
}

float QPLineEndOffset(std::int32_t kind, std::int32_t, std::int32_t lengthIndex)
{
    if (!qpLineEndIndexIsValid(lengthIndex))
        return 0;
    return qpLineEndReach(kind, qpLineEndSize(kind, lengthIndex));
}

Rect QPLineEndBounds(std::int32_t kind, std::int32_t widthIndex, std::int32_t lengthIndex)
{
    if (!qpLineEndIndexIsValid(widthIndex) || !qpLineEndIndexIsValid(lengthIndex))
        return Rect::zero();
    const float w = qpLineEndSize(kind, widthIndex);
    const float l = qpLineEndSize(kind, lengthIndex);
    return Rect::makeXYWH(-w / 2, qpLineEndReach(kind, l) - l, w, l);
}
