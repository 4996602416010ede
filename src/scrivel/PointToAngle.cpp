#include "PointToAngle.h"

#include <cmath>
#include <numbers>

double PointToAngle(Point vector)
{
    const double degrees = std::atan2(double(vector.y), double(vector.x)) * 180.0 / std::numbers::pi;
    const double angle = std::fmod(degrees + 360.0, 360.0);
    // A tiny negative angle rounds up to 360 in the addition; it is the direction 0.
    return angle >= 360.0 ? 0.0 : angle;
}

Point AngleToPoint(double degrees, float length)
{
    const double radians = degrees * std::numbers::pi / 180.0;
    return Point::make(float(std::cos(radians) * length), float(std::sin(radians) * length));
}
