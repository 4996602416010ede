#pragma once

// Centring one rectangle over another or over a point. With `round`, each computed coordinate is
// rounded to the nearest whole number, halves away from zero; copied coordinates and the size
// never are.

#include "Geometry.h"

/// The rectangle with x moved so that it is centred horizontally over `over`.
Rect HorzCenterRectOverRect(const Rect& rect, const Rect& over, bool round);
/// The rectangle with y moved so that it is centred vertically over `over`.
Rect VertCenterRectOverRect(const Rect& rect, const Rect& over, bool round);
/// A rectangle of the size of `rect` centred on the point (the origin of `rect` is ignored).
Rect CenterRectOverPoint(const Rect& rect, Point point, bool round);
/// A rectangle of the size of `rect` centred on the centre of `over`.
Rect CenterRectOverRect(const Rect& rect, const Rect& over, bool round);

/// Second names of the same operations, for the callers that use them.
inline Rect HorzCenterRectOverRect1(const Rect& rect, const Rect& over, bool round)
{
    return HorzCenterRectOverRect(rect, over, round);
}
inline Rect VertCenterRectOverRect1(const Rect& rect, const Rect& over, bool round)
{
    return VertCenterRectOverRect(rect, over, round);
}
inline Rect VerticalCenterRectOverRect1(const Rect& rect, const Rect& over, bool round)
{
    return VertCenterRectOverRect(rect, over, round);
}
