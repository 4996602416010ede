#pragma once

// The angle picker's arithmetic, in the system's precisions.

/// The angle of the vector (dx, dy) in radians, counter-clockwise from the positive x axis, in
/// (−π, π]: ±π/2 for a vector too short across (as 32-bit floats 1.5707964 and −1.5707963), 0 or π
/// for one too flat.
float KRCAngleFromDelta(float dx, float dy);
/// The point at the radius and angle from the origin.
void KRCOriginRotate(float radius, float* x, float* y, float angle);
/// The nearest multiple of the precision (ties to even); the value itself for a precision of 0.
double KRCRoundToPrecision(double value, double precision);
