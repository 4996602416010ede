#pragma once

#include "Geometry.h"

#include <cmath>
#include <optional>

/// A 2-D affine transform in 32-bit floats, laid out as documents store it. A point maps as
///     x' = m11·x + m21·y + tX,   y' = m12·x + m22·y + tY.
struct AffineTransform {
    float m11 = 1;
    float m12 = 0;
    float m21 = 0;
    float m22 = 1;
    float tX = 0;
    float tY = 0;

    static constexpr AffineTransform identity() noexcept { return {}; }
    static constexpr AffineTransform translation(float tx, float ty) noexcept { return {1, 0, 0, 1, tx, ty}; }
    static constexpr AffineTransform scale(float sx, float sy) noexcept { return {sx, 0, 0, sy, 0, 0}; }
    /// Counter-clockwise for a y axis that points up.
    static AffineTransform rotationDegrees(float degrees) noexcept
    {
        const double radians = double(degrees) * 3.14159265358979323846 / 180.0;
        const float c = float(std::cos(radians));
        const float s = float(std::sin(radians));
        return {c, s, -s, c, 0, 0};
    }

    constexpr bool isIdentity() const noexcept { return *this == identity(); }
    constexpr bool operator==(const AffineTransform&) const noexcept = default;
};

/// The transform that applies `first`, then `second`.
constexpr AffineTransform concat(const AffineTransform& first, const AffineTransform& second) noexcept
{
    return {
        first.m11 * second.m11 + first.m12 * second.m21,
        first.m11 * second.m12 + first.m12 * second.m22,
        first.m21 * second.m11 + first.m22 * second.m21,
        first.m21 * second.m12 + first.m22 * second.m22,
        first.tX * second.m11 + first.tY * second.m21 + second.tX,
        first.tX * second.m12 + first.tY * second.m22 + second.tY,
    };
}

/// The inverse, or nothing for a singular transform (determinant 0 or not finite).
inline std::optional<AffineTransform> invert(const AffineTransform& t) noexcept
{
    const float determinant = t.m11 * t.m22 - t.m12 * t.m21;
    if (determinant == 0 || !std::isfinite(determinant))
        return std::nullopt;
    const float m11 = t.m22 / determinant;
    const float m12 = -t.m12 / determinant;
    const float m21 = -t.m21 / determinant;
    const float m22 = t.m11 / determinant;
    return AffineTransform{m11, m12, m21, m22, -(t.tX * m11 + t.tY * m21), -(t.tX * m12 + t.tY * m22)};
}

constexpr Point transformPoint(const AffineTransform& t, const Point& p) noexcept
{
    return {t.m11 * p.x + t.m21 * p.y + t.tX, t.m12 * p.x + t.m22 * p.y + t.tY};
}

/// A size is a vector: the translation does not apply, and the result may be negative.
constexpr Size transformSize(const AffineTransform& t, const Size& s) noexcept
{
    return {t.m11 * s.width + t.m21 * s.height, t.m12 * s.width + t.m22 * s.height};
}

/// The bounding box of the transformed corners, so a rotated rectangle grows. An empty
/// rectangle's corners are transformed all the same (its origin moves).
constexpr Rect transformRect(const AffineTransform& t, const Rect& r) noexcept
{
    const Point corners[4] = {
        transformPoint(t, {r.minX(), r.minY()}),
        transformPoint(t, {r.maxX(), r.minY()}),
        transformPoint(t, {r.minX(), r.maxY()}),
        transformPoint(t, {r.maxX(), r.maxY()}),
    };
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return Rect::makeXYWH(minX, minY, maxX - minX, maxY - minY);
}
