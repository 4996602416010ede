#pragma once

#include "Geometry.h"
#include "Object.h"

/// One cubic curve: a start, two control points and an end. A value; it never changes.
class KRRBezierSegment : public Object {
    TV_OBJECT(KRRBezierSegment)
public:
    static Ref<KRRBezierSegment> segmentFromPoint(Point start, Point outPoint, Point inPoint, Point end);

    Point startPoint() const noexcept { return m_points[0]; }
    Point outPoint() const noexcept { return m_points[1]; }
    Point inPoint() const noexcept { return m_points[2]; }
    Point endPoint() const noexcept { return m_points[3]; }

    /// The point of the curve at the parameter (0 the start, 1 the end).
    Point pointAtParameter(float t) const noexcept;
    /// The point of the curve nearest to the given one.
    Point closestPointToPoint(Point point) const;
    /// The parameter in 0…1 of the curve point nearest to the given one: for a point on the curve,
    /// its own parameter.
    float parametricValueForPoint(Point point) const;

protected:
    KRRBezierSegment() = default;
    ~KRRBezierSegment() override = default;

private:
    /// The curve's point at the parameter, in double precision.
    void p_evaluate(double t, double& x, double& y) const noexcept;

    Point m_points[4];
};
