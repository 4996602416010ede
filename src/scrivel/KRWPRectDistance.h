#pragma once

#include "Geometry.h"

/// The distance between two rectangles: 0 when they meet or touch, else the length of the
/// shortest segment between their edges.
float DistanceFromRectToRect(const Rect& a, const Rect& b);
