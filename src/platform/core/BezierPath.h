#pragma once

#include "Geometry.h"
#include "Object.h"

#include <vector>

/// A path as documents store it: a list of move-to, line-to, cubic curve-to and close-path
/// elements in 32-bit float coordinates, with a winding rule. A plain value of the platform
/// layer; drawing code converts it to its own path at the drawing boundary.
///
/// Equal to another path with the same elements, points and winding rule.
class BezierPath : public Object {
    TV_OBJECT(BezierPath)
public:
    enum class ElementType { MoveTo, LineTo, CurveTo, ClosePath };
    enum class WindingRule { NonZero, EvenOdd };

    /// A curve-to holds its first control point, its second control point and its end point, in
    /// that order; a move-to or line-to holds one point; a close-path none.
    struct Element {
        ElementType type = ElementType::MoveTo;
        Point points[3];
        bool operator==(const Element& other) const noexcept;
    };

    static Ref<BezierPath> make();

    void moveToPoint(Point point);
    void lineToPoint(Point point);
    void curveToPoint(Point end, Point controlPoint1, Point controlPoint2);
    void closePath();
    void removeAllPoints() { m_elements.clear(); }

    std::size_t elementCount() const noexcept { return m_elements.size(); }
    /// Raises a range exception past the end.
    const Element& elementAtIndex(std::size_t index) const;
    const std::vector<Element>& elements() const noexcept { return m_elements; }
    bool isEmpty() const noexcept { return m_elements.empty(); }

    WindingRule windingRule() const noexcept { return m_windingRule; }
    void setWindingRule(WindingRule rule) noexcept { m_windingRule = rule; }

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override { return m_elements.size(); }
    /// One line per element: "moveto (0, 0)", "lineto (1, 0)", "curveto (…) (…) (…)", "closepath".
    QString description() const override;
    /// A new path with the same elements and winding rule.
    Ref<Object> copy() const override;

protected:
    BezierPath() = default;

private:
    std::vector<Element> m_elements;
    WindingRule m_windingRule = WindingRule::NonZero;
};
