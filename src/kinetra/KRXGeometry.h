#pragma once

// Plain functions on points, rectangles and 4 × 4 matrices that the drawables and effects share.
// Matrices are 16 doubles in OpenGL's column-major order.

#include "Geometry.h"

void krx_setIdentity(double matrix[16]);
/// m becomes m × n, the product glMultMatrixd forms; n may be m itself.
void krx_multiplyMatrices(double m[16], const double n[16]);

Point KRXAddPoints(Point a, Point b);
Point KRXSubtractPoints(Point a, Point b);
Point KRXMultiplyPointScalar(Point p, float s);
/// a × (1 − t) + b × t, computed in double precision per coordinate.
Point KRXMixPoints(Point a, Point b, float t);
/// Origin and size each multiplied by s.
Rect KRXMultiplyRectScalar(Rect rect, float s);
/// The smallest rectangle holding the rectangle and the point; unlike a union, an empty
/// rectangle's origin still counts.
Rect KRXGrowRectToPoint(Rect rect, Point point);
/// The point (x − n, y − n).
Point offsetRect(float x, float y, int n);
