#pragma once

#include "Geometry.h"

/// How far the point lies from the rectangle: 0 inside (the smaller edges included, the larger
/// excluded), else the distance to the nearest edge or corner.
float DistanceFromPointToRect(Point point, const Rect& rect);
/// The distance between two rectangles: 0 when they meet or touch, else the length of the
/// shortest segment between their edges.
float DistanceFromRectToRect(const Rect& a, const Rect& b);
