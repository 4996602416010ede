#include "BezierPath.h"

#include "Exception.h"
#include "Format.h"

TV_DEFINE_CLASS(BezierPath, Object)

bool BezierPath::Element::operator==(const Element& other) const noexcept
{
    if (type != other.type)
        return false;
    const int used = type == ElementType::CurveTo ? 3 : type == ElementType::ClosePath ? 0 : 1;
    for (int i = 0; i < used; ++i) {
        if (!(points[i] == other.points[i]))
            return false;
    }
    return true;
}

Ref<BezierPath> BezierPath::make()
{
    return Ref<BezierPath>::adopt(new BezierPath);
}

void BezierPath::moveToPoint(Point point)
{
    m_elements.push_back(Element{ElementType::MoveTo, {point, {}, {}}});
}

void BezierPath::lineToPoint(Point point)
{
    m_elements.push_back(Element{ElementType::LineTo, {point, {}, {}}});
}

void BezierPath::curveToPoint(Point end, Point controlPoint1, Point controlPoint2)
{
    m_elements.push_back(Element{ElementType::CurveTo, {controlPoint1, controlPoint2, end}});
}

void BezierPath::closePath()
{
    m_elements.push_back(Element{ElementType::ClosePath, {}});
}

const BezierPath::Element& BezierPath::elementAtIndex(std::size_t index) const
{
    if (index >= m_elements.size())
        raiseException(ExceptionName::Range, formatted("-[BezierPath elementAtIndex:]: index %lu beyond bounds %lu",
                                                       static_cast<unsigned long>(index),
                                                       static_cast<unsigned long>(m_elements.size())));
    return m_elements[index];
}

bool BezierPath::isEqual(const Object* other) const
{
    auto* path = dynamic_cast<const BezierPath*>(other);
    return path && path->m_windingRule == m_windingRule && path->m_elements == m_elements;
}

QString BezierPath::description() const
{
    QString text;
    auto point = [](Point p) { return formatted("(%g, %g)", double(p.x), double(p.y)); };
    for (const Element& element : m_elements) {
        switch (element.type) {
        case ElementType::MoveTo:
            text += QStringLiteral("moveto ") + point(element.points[0]);
            break;
        case ElementType::LineTo:
            text += QStringLiteral("lineto ") + point(element.points[0]);
            break;
        case ElementType::CurveTo:
            text += QStringLiteral("curveto ") + point(element.points[0]) + u' ' + point(element.points[1]) + u' '
                + point(element.points[2]);
            break;
        case ElementType::ClosePath:
            text += QStringLiteral("closepath");
            break;
        }
        text += u'\n';
    }
    return text;
}

Ref<Object> BezierPath::copy() const
{
    Ref<BezierPath> path = make();
    path->m_elements = m_elements;
    path->m_windingRule = m_windingRule;
    return path;
}
