#include "KRDBezierNode.h"

#include "KRRUtility.h"

#include "Format.h"

#include <cmath>

TV_DEFINE_CLASS(KRDBezierNode, Object)

Ref<KRDBezierNode> KRDBezierNode::bezierNodeWithPoint(Point point)
{
    return bezierNodeWithPoint(point, point, point);
}

Ref<KRDBezierNode> KRDBezierNode::bezierNodeWithPoint(Point point, Point inControlPoint, Point outControlPoint)
{
    Ref<KRDBezierNode> node = Ref<KRDBezierNode>::adopt(new KRDBezierNode);
    node->m_point = point;
    node->m_in = inControlPoint;
    node->m_out = outControlPoint;
    // Exactly mirrored handles move together.
    const bool mirrored = point != inControlPoint && outControlPoint.x - point.x == point.x - inControlPoint.x
        && outControlPoint.y - point.y == point.y - inControlPoint.y;
    node->m_reflectedState = mirrored ? 1 : 0;
    return node;
}

void KRDBezierNode::transform(const AffineTransform& transform) noexcept
{
    m_in = transformPoint(transform, m_in);
    m_point = transformPoint(transform, m_point);
    m_out = transformPoint(transform, m_out);
}

void KRDBezierNode::collapse() noexcept
{
    m_in = m_point;
    m_out = m_point;
}

void KRDBezierNode::updateReflectedState()
{
    const Point a = Point::make(m_out.x - m_point.x, m_out.y - m_point.y);
    const Point b = Point::make(m_point.x - m_in.x, m_point.y - m_in.y);
    const float lengthA = KRRPointLength(a);
    const float lengthB = KRRPointLength(b);
    if (!(lengthA > 0) || !(lengthB > 0)) {
        m_reflectedState = 0;
        return;
    }
    const Point unitA = Point::make(a.x / lengthA, a.y / lengthA);
    const Point unitB = Point::make(b.x / lengthB, b.y / lengthB);
    if (!KRRNearlyEqualPoints(unitA, unitB)) {
        m_reflectedState = 0;
        return;
    }
    m_reflectedState = std::fabs(lengthA - lengthB) >= 0.01f ? 1 : 2;
}

Ref<Object> KRDBezierNode::copy() const
{
    Ref<KRDBezierNode> node = Ref<KRDBezierNode>::adopt(new KRDBezierNode);
    node->m_in = m_in;
    node->m_point = m_point;
    node->m_out = m_out;
    node->m_reflectedState = m_reflectedState;
    node->m_selected = m_selected;
    return node;
}

QString KRDBezierNode::description() const
{
    static const char* const words[] = {"independently", "axis only", "axis and magnitude"};
    const char* word = m_reflectedState >= 0 && m_reflectedState <= 2 ? words[m_reflectedState] : "";
    return formatted("<%@ %p: in=(%g, %g); point=(%g, %g); out=(%g, %g); %@>", className(), static_cast<const void*>(this),
        double(m_in.x), double(m_in.y), double(m_point.x), double(m_point.y), double(m_out.x), double(m_out.y),
        QString::fromLatin1(word));
}
