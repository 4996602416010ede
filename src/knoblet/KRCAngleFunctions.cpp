#include "KRCAngleFunctions.h"

#include <bit>
#include <cmath>
#include <cstdint>

float KRCAngleFromDelta(float dx, float dy)
{
    const float xx = dx * dx;
    const float yy = dy * dy;
    if (xx < 1e-6f)
        return dy >= 0 ? std::bit_cast<float>(std::uint32_t(0x3FC90FDB)) : std::bit_cast<float>(std::uint32_t(0xBFC90FDA));
    if (yy < 1e-6f)
        return dx >= 0 ? 0.0f : 3.1415927f;
    const double r = std::sqrt(double(xx + yy));
    const float c = float(dx / r);
    // acos loses its precision next to 1, where the sine tells the angle better.
    const float magnitude = c == 1.0f ? float(std::asin(dy / r)) : std::acos(c);
    return dy >= 0 ? magnitude : -magnitude;
}

void KRCOriginRotate(float radius, float* x, float* y, float angle)
{
    *x = float(std::cos(double(angle)) * radius);
    *y = float(radius * std::sin(double(angle)));
}

double KRCRoundToPrecision(double value, double precision)
{
    if (precision == 0)
        return value;
    return std::nearbyint(value / precision) * precision;
}
