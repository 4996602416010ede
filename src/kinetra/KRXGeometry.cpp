#include "KRXGeometry.h"

#include <algorithm>
#include <cstring>

void krx_setIdentity(double matrix[16])
{
    for (int i = 0; i < 16; ++i)
        matrix[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

void krx_multiplyMatrices(double m[16], const double n[16])
{
    double a[16];
    double b[16];
    std::memcpy(a, m, sizeof a);
    std::memcpy(b, n, sizeof b);
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[column * 4 + k];
            m[column * 4 + row] = sum;
        }
    }
}

Point KRXAddPoints(Point a, Point b)
{
    return Point::make(a.x + b.x, a.y + b.y);
}

Point KRXSubtractPoints(Point a, Point b)
{
    return Point::make(a.x - b.x, a.y - b.y);
}

Point KRXMultiplyPointScalar(Point p, float s)
{
    return Point::make(p.x * s, p.y * s);
}

Point KRXMixPoints(Point a, Point b, float t)
{
    const double u = t;
    return Point::make(float(double(a.x) * (1.0 - u) + double(b.x) * u),
                       float(double(a.y) * (1.0 - u) + double(b.y) * u));
}

Rect KRXMultiplyRectScalar(Rect rect, float s)
{
    return Rect::makeXYWH(rect.origin.x * s, rect.origin.y * s, rect.size.width * s, rect.size.height * s);
}

Rect KRXGrowRectToPoint(Rect rect, Point point)
{
    const float left = std::min(rect.minX(), point.x);
    const float top = std::min(rect.minY(), point.y);
    const float right = std::max(rect.maxX(), point.x);
    const float bottom = std::max(rect.maxY(), point.y);
    return Rect::makeXYWH(left, top, right - left, bottom - top);
}

Point offsetRect(float x, float y, int n)
{
    return Point::make(x - float(n), y - float(n));
}
