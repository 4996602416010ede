#include "KRRStar.h"

#include "KRRUtility.h"

#include "AffineTransformObject.h"
#include "KRRCOWAffineTransform.h"

#include <algorithm>
#include <cmath>
#include <vector>

TV_DEFINE_CLASS(KRRStar, KRRShape)

KRRStar::KRRStar(float innerRadius, float outerRadius, int numberOfPoints)
    : m_numPoints(numberOfPoints), m_innerRadius(innerRadius), m_outerRadius(outerRadius)
{
}

Ref<KRRStar> KRRStar::starWithInnerRadius(float innerRadius, float outerRadius, int numberOfPoints)
{
    Ref<KRRStar> star = Ref<KRRStar>::adopt(new KRRStar(innerRadius, outerRadius, numberOfPoints));
    star->_rebuildPath();
    return star;
}

void KRRStar::setNumberOfPoints(int numberOfPoints)
{
    m_numPoints = numberOfPoints <= 2 ? 3 : numberOfPoints;
    _rebuildPath();
}

void KRRStar::setInnerRadius(float radius)
{
    m_innerRadius = radius;
    _rebuildPath();
}

void KRRStar::setOuterRadius(float radius)
{
    m_outerRadius = radius;
    _rebuildPath();
}

void KRRStar::optimize()
{
    if (m_numPoints == 3) {
        setInnerRadius(0.125f * m_outerRadius);
        return;
    }
    if (m_numPoints == 4) {
        setInnerRadius(0.2f * m_outerRadius);
        return;
    }
    const float theta = float(KRR_2PI / double(m_numPoints));
    setInnerRadius(float(double(m_outerRadius) * std::cos(double(theta)) / std::cos(double(theta) / 2)));
}

Point KRRStar::center() const
{
    const float r = std::max(m_innerRadius, m_outerRadius);
    return transform()->transformPoint({r, r});
}

void KRRStar::_rebuildPath()
{
    const int vertices = 2 * m_numPoints;
    const float step = vertices > 0 ? float(KRR_2PI / double(vertices)) : 0.0f;
    const Point c = center();
    std::vector<Point> points(std::size_t(std::max(vertices, 0)));
    for (int i = 0; i < vertices; ++i) {
        Point vertex;
        KRROriginRotate(i % 2 == 0 ? m_outerRadius : m_innerRadius, step * float(i), &vertex);
        points[std::size_t(i)] = KRRAddPoints(c, vertex);
    }
    p_setPolygonPath(points);
}
