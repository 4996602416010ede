#include "HUDCentering.h"

#include <cmath>

Rect HorzCenterRectOverRect(const Rect& rect, const Rect& over, bool round)
{
    // The half-difference in double precision, as the system computes it.
    const double half = double(over.size.width - rect.size.width) * 0.5;
    Rect result = rect;
    result.origin.x = float(double(over.origin.x) + half);
    if (round)
        result.origin.x = std::round(result.origin.x);
    return result;
}

Rect VertCenterRectOverRect(const Rect& rect, const Rect& over, bool round)
{
    const double half = double(over.size.height - rect.size.height) * 0.5;
    Rect result = rect;
    result.origin.y = float(double(over.origin.y) + half);
    if (round)
        result.origin.y = std::round(result.origin.y);
    return result;
}

Rect CenterRectOverPoint(const Rect& rect, Point point, bool round)
{
    float x = point.x - 0.5f * rect.size.width;
    float y = point.y - 0.5f * rect.size.height;
    if (round) {
        x = std::round(x);
        y = std::round(y);
    }
    return Rect::makeXYWH(x, y, rect.size.width, rect.size.height);
}

Rect CenterRectOverRect(const Rect& rect, const Rect& over, bool round)
{
    return CenterRectOverPoint(rect, Point{over.origin.x + 0.5f * over.size.width, over.origin.y + 0.5f * over.size.height},
                               round);
}
