#include "KRWPRectDistance.h"

#include <algorithm>
#include <cmath>

float DistanceFromRectToRect(const Rect& a, const Rect& b)
{
    const float dx = std::max({0.0f, b.minX() - a.maxX(), a.minX() - b.maxX()});
    const float dy = std::max({0.0f, b.minY() - a.maxY(), a.minY() - b.maxY()});
    return std::hypot(dx, dy);
}

float DistanceFromPointToRect(Point point, const Rect& rect)
{
    const float left = rect.minX();
    const float right = rect.maxX();
    const float top = rect.minY();
    const float bottom = rect.maxY();
    if (pointInRect(point, rect))
        return 0;
    const auto horizontal = [&](float edgeY) {
        if (point.x < left)
            return std::hypot(point.x - left, point.y - edgeY);
        if (point.x > right)
            return std::hypot(point.x - right, point.y - edgeY);
        return std::fabs(point.y - edgeY);
    };
    if (point.y < top)
        return horizontal(top);
    if (point.y >= bottom)
        return horizontal(bottom);
    return point.x < left ? left - point.x : point.x - right;
}
