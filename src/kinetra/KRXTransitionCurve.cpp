#include "KRXTransitionCurve.h"

#include <cfloat>

TV_DEFINE_CLASS(KRXTransitionCurve, Object)

KRXTransitionCurve::KRXTransitionCurve()
{
    m_points.reserve(64);
    m_points.push_back(Point::make(0, 0));
    m_points.push_back(Point::make(1, 1));
}

Ref<KRXTransitionCurve> KRXTransitionCurve::create()
{
    return Ref<KRXTransitionCurve>::adopt(new KRXTransitionCurve);
}

void KRXTransitionCurve::addPoints(const float* pairs)
{
    if (!pairs)
        return;
    for (; pairs[0] != FLT_MAX; pairs += 2)
        addPointX(pairs[0], pairs[1]);
}

void KRXTransitionCurve::clearPoints()
{
    m_points.clear();
    m_points.reserve(64);
}

void KRXTransitionCurve::redistribute()
{
    if (m_points.empty())
        return;
    const float last = m_points.back().x;
    for (Point& point : m_points)
        point.x = point.x / last;
}

float KRXTransitionCurve::YgivenX(float x) const
{
    Point previous = Point::make(0, 0);
    for (const Point& point : m_points) {
        if (point.x > x)
            return interpolatedYgivenX(x, previous, point);
        previous = point;
    }
    return m_points.empty() ? 0.0f : m_points.back().y;
}

float KRXTransitionCurve::interpolatedYgivenX(float x, Point p1, Point p2)
{
    return p1.y + (p1.y - p2.y) / (p1.x - p2.x) * (x - p1.x);
}

void KRXTransitionCurve::replaceX(float, float y, std::size_t index)
{
    if (index < m_points.size())
        m_points[index].y = y;
}

void KRXTransitionCurve::adjustCurveWithX(float x, float y)
{
    if (m_points.empty())
        return;
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        if (m_points[i].x > x) {
            replaceX(x, y, i);
            return;
        }
    }
    replaceX(x, y, m_points.size() - 1);
}
