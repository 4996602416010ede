#pragma once

#include "Geometry.h"

/// The direction of the vector in degrees, in [0, 360): 0 along x, 90 along y.
double PointToAngle(Point vector);
/// The vector of the length in the direction, in degrees as `PointToAngle` answers them.
Point AngleToPoint(double degrees, float length);
