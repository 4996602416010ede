#include "KRRRegularPolygon.h"

#include "KRRUtility.h"

#include <algorithm>
#include <cmath>
#include <vector>

TV_DEFINE_CLASS(KRRRegularPolygon, KRRShape)

KRRRegularPolygon::KRRRegularPolygon(float radius, int numberOfSides) : m_numSides(numberOfSides), m_radius(radius) {}

Ref<KRRRegularPolygon> KRRRegularPolygon::regularPolygonWithRadius(float radius, int numberOfSides)
{
    Ref<KRRRegularPolygon> polygon = Ref<KRRRegularPolygon>::adopt(new KRRRegularPolygon(radius, numberOfSides));
    polygon->_rebuildPath();
    return polygon;
}

void KRRRegularPolygon::setNumberOfSides(int numberOfSides)
{
    m_numSides = numberOfSides <= 2 ? 3 : numberOfSides;
    _rebuildPath();
}

void KRRRegularPolygon::setRadius(float radius)
{
    m_radius = radius;
    _rebuildPath();
}

void KRRRegularPolygon::_rebuildPath()
{
    const float step = m_numSides > 0 ? float(KRR_2PI / double(m_numSides)) : 0.0f;
    std::vector<Point> points(std::size_t(std::max(m_numSides, 0)));
    for (int i = 0; i < m_numSides; ++i)
        KRROriginRotate(m_radius, step * float(i), &points[std::size_t(i)]);
    p_setPolygonPath(points);
}
