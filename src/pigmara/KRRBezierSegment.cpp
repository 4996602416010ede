#include "KRRBezierSegment.h"

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(KRRBezierSegment, Object)

Ref<KRRBezierSegment> KRRBezierSegment::segmentFromPoint(Point start, Point outPoint, Point inPoint, Point end)
{
    Ref<KRRBezierSegment> segment = Ref<KRRBezierSegment>::adopt(new KRRBezierSegment);
    segment->m_points[0] = start;
    segment->m_points[1] = outPoint;
    segment->m_points[2] = inPoint;
    segment->m_points[3] = end;
    return segment;
}

void KRRBezierSegment::p_evaluate(double t, double& x, double& y) const noexcept
{
    const double u = 1.0 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    x = a * m_points[0].x + b * m_points[1].x + c * m_points[2].x + d * m_points[3].x;
    y = a * m_points[0].y + b * m_points[1].y + c * m_points[2].y + d * m_points[3].y;
}

Point KRRBezierSegment::pointAtParameter(float t) const noexcept
{
    double x = 0;
    double y = 0;
    p_evaluate(t, x, y);
    return Point{float(x), float(y)};
}

float KRRBezierSegment::parametricValueForPoint(Point point) const
{
    // A coarse scan finds the stretch of the curve nearest to the point (a cubic may come close
    // several times); bisecting that stretch then narrows the parameter well below a float's
    // resolution on page coordinates.
    constexpr int kSamples = 200;
    auto distanceAt = [&](double t) {
        double x = 0;
        double y = 0;
        p_evaluate(t, x, y);
        const double dx = x - point.x;
        const double dy = y - point.y;
        return dx * dx + dy * dy;
    };
    int best = 0;
    double bestDistance = distanceAt(0);
    for (int i = 1; i <= kSamples; ++i) {
        const double distance = distanceAt(double(i) / kSamples);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    double lo = std::max(0.0, double(best - 1) / kSamples);
    double hi = std::min(1.0, double(best + 1) / kSamples);
    for (int i = 0; i < 60; ++i) {
        const double m1 = lo + (hi - lo) / 3;
        const double m2 = hi - (hi - lo) / 3;
        if (distanceAt(m1) <= distanceAt(m2))
            hi = m2;
        else
            lo = m1;
    }
    return float((lo + hi) / 2);
}

Point KRRBezierSegment::closestPointToPoint(Point point) const
{
    return pointAtParameter(parametricValueForPoint(point));
}
