#include "KRWPRectDistance.h"

#include <algorithm>
#include <cmath>

float DistanceFromRectToRect(const Rect& a, const Rect& b)
{
    const float dx = std::max({0.0f, b.minX() - a.maxX(), a.minX() - b.maxX()});
    const float dy = std::max({0.0f, b.minY() - a.maxY(), a.minY() - b.maxY()});
    return std::hypot(dx, dy);
}
