#pragma once

// Points, sizes and rectangles in 32-bit floats, the precision documents store. The y axis grows
// upwards unless a view says it is flipped; these functions do not care, except where noted.
// Equality is exact (no fuzz): a round trip through a document must give back the same bits.

#include <algorithm>
#include <cmath>

struct Point {
    float x = 0;
    float y = 0;

    static constexpr Point make(float x, float y) noexcept { return {x, y}; }
    static constexpr Point zero() noexcept { return {}; }
    constexpr bool operator==(const Point&) const noexcept = default;
};

/// A width and a height. Negative and NaN sizes are kept as given; the rectangle functions treat
/// a rectangle whose width or height is not above 0 (NaN included) as empty.
struct Size {
    float width = 0;
    float height = 0;

    static constexpr Size make(float width, float height) noexcept { return {width, height}; }
    static constexpr Size zero() noexcept { return {}; }
    constexpr bool operator==(const Size&) const noexcept = default;
};

struct Rect {
    Point origin;
    Size size;

    static constexpr Rect makeXYWH(float x, float y, float width, float height) noexcept
    {
        return {{x, y}, {width, height}};
    }
    static constexpr Rect make(Point origin, Size size) noexcept { return {origin, size}; }
    static constexpr Rect zero() noexcept { return {}; }

    constexpr float minX() const noexcept { return origin.x; }
    constexpr float minY() const noexcept { return origin.y; }
    constexpr float maxX() const noexcept { return origin.x + size.width; }
    constexpr float maxY() const noexcept { return origin.y + size.height; }
    constexpr float midX() const noexcept { return origin.x + size.width * 0.5f; }
    constexpr float midY() const noexcept { return origin.y + size.height * 0.5f; }
    constexpr float width() const noexcept { return size.width; }
    constexpr float height() const noexcept { return size.height; }
    /// Empty when the width or the height is not above 0 (zero, negative or NaN).
    constexpr bool isEmpty() const noexcept { return !(size.width > 0 && size.height > 0); }

    constexpr bool operator==(const Rect&) const noexcept = default;
};

/// The smallest rectangle holding both. An empty rectangle does not count: the union of an empty
/// and a non-empty one is the non-empty one; of two empty ones, the zero rectangle.
constexpr Rect unionRect(const Rect& a, const Rect& b) noexcept
{
    if (a.isEmpty())
        return b.isEmpty() ? Rect::zero() : b;
    if (b.isEmpty())
        return a;
    const float x = std::min(a.minX(), b.minX());
    const float y = std::min(a.minY(), b.minY());
    return Rect::makeXYWH(x, y, std::max(a.maxX(), b.maxX()) - x, std::max(a.maxY(), b.maxY()) - y);
}

/// The overlap of the two, or the zero rectangle when they do not overlap (touching edges do not
/// overlap) or either is empty.
constexpr Rect intersectionRect(const Rect& a, const Rect& b) noexcept
{
    if (a.isEmpty() || b.isEmpty())
        return Rect::zero();
    const float x = std::max(a.minX(), b.minX());
    const float y = std::max(a.minY(), b.minY());
    const float right = std::min(a.maxX(), b.maxX());
    const float top = std::min(a.maxY(), b.maxY());
    if (!(right > x && top > y))
        return Rect::zero();
    return Rect::makeXYWH(x, y, right - x, top - y);
}

/// Whether the two overlap with a positive area; empty rectangles intersect nothing.
constexpr bool intersectsRect(const Rect& a, const Rect& b) noexcept
{
    return !intersectionRect(a, b).isEmpty();
}

/// Moves each edge inwards by dx and dy (outwards for negative values). The result may become
/// empty or negative; it is not clamped.
constexpr Rect insetRect(const Rect& r, float dx, float dy) noexcept
{
    return Rect::makeXYWH(r.origin.x + dx, r.origin.y + dy, r.size.width - 2 * dx, r.size.height - 2 * dy);
}

constexpr Rect offsetRect(const Rect& r, float dx, float dy) noexcept
{
    return Rect::makeXYWH(r.origin.x + dx, r.origin.y + dy, r.size.width, r.size.height);
}

/// Whether the point lies in the rectangle, minimum edges included and maximum edges excluded.
/// An empty rectangle contains no point.
constexpr bool pointInRect(const Point& p, const Rect& r) noexcept
{
    return !r.isEmpty() && p.x >= r.minX() && p.x < r.maxX() && p.y >= r.minY() && p.y < r.maxY();
}

/// The same for a view whose y axis points down: the top edge (minY) is excluded, the bottom
/// (maxY) included, so that a click on a boundary hits the row below it.
constexpr bool mouseInRect(const Point& p, const Rect& r, bool flipped) noexcept
{
    if (!flipped)
        return pointInRect(p, r);
    return !r.isEmpty() && p.x >= r.minX() && p.x < r.maxX() && p.y > r.minY() && p.y <= r.maxY();
}

/// Whether `inner` lies wholly inside `outer`, edges included. An empty `inner` is contained in
/// nothing.
constexpr bool containsRect(const Rect& outer, const Rect& inner) noexcept
{
    return !inner.isEmpty() && inner.minX() >= outer.minX() && inner.minY() >= outer.minY()
        && inner.maxX() <= outer.maxX() && inner.maxY() <= outer.maxY();
}

/// The smallest rectangle of whole numbers holding the rectangle: the origin rounded down, the
/// far edges rounded up. An empty rectangle gives the zero rectangle.
inline Rect integralRect(const Rect& r) noexcept
{
    if (r.isEmpty())
        return Rect::zero();
    const float x = std::floor(r.minX());
    const float y = std::floor(r.minY());
    return Rect::makeXYWH(x, y, std::ceil(r.maxX()) - x, std::ceil(r.maxY()) - y);
}

/// Which edge `divideRect` cuts from.
enum class RectEdge { MinX, MinY, MaxX, MaxY };

/// Cuts a slice of `amount` (clamped to 0 and to the rectangle's extent) off the given edge of
/// `r`; the remainder is what is left. An empty `r` gives two zero rectangles.
inline void divideRect(const Rect& r, Rect* slice, Rect* remainder, float amount, RectEdge edge) noexcept
{
    if (r.isEmpty()) {
        *slice = Rect::zero();
        *remainder = Rect::zero();
        return;
    }
    const bool horizontal = edge == RectEdge::MinX || edge == RectEdge::MaxX;
    const float extent = horizontal ? r.size.width : r.size.height;
    const float cut = std::clamp(amount, 0.0f, extent);
    *slice = r;
    *remainder = r;
    switch (edge) {
    case RectEdge::MinX:
        slice->size.width = cut;
        remainder->origin.x += cut;
        remainder->size.width -= cut;
        break;
    case RectEdge::MaxX:
        slice->origin.x = r.maxX() - cut;
        slice->size.width = cut;
        remainder->size.width -= cut;
        break;
    case RectEdge::MinY:
        slice->size.height = cut;
        remainder->origin.y += cut;
        remainder->size.height -= cut;
        break;
    case RectEdge::MaxY:
        slice->origin.y = r.maxY() - cut;
        slice->size.height = cut;
        remainder->size.height -= cut;
        break;
    }
}
