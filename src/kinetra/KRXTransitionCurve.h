#pragma once

#include "Geometry.h"
#include "Object.h"

#include <vector>

/// A piecewise-linear curve through points added in ascending x, used for bounces, spins and
/// fades. A new curve runs from (0, 0) to (1, 1).
class KRXTransitionCurve : public Object {
    TV_OBJECT(KRXTransitionCurve)
public:
    static Ref<KRXTransitionCurve> create();

    void addPoint(Point point) { m_points.push_back(point); }
    void addPointX(float x, float y) { m_points.push_back(Point::make(x, y)); }
    /// Appends pairs (x, y) until the pair whose x is the largest finite float, which is not added.
    void addPoints(const float* pairs);
    void clearPoints();
    /// Divides every x by the last point's x, so the curve spans 0 to 1 in x. A last x of 0 makes
    /// every x not a number, after which `YgivenX` answers the last y everywhere.
    void redistribute();
    /// The interpolation between the last point at or before x (starting from (0, 0)) and the
    /// first point beyond it; the last point's y when none lies beyond x, 0 for an empty curve.
    float YgivenX(float x) const;
    static float interpolatedYgivenX(float x, Point p1, Point p2);
    /// The point at the index keeps its x and takes the y; the x argument is not used.
    void replaceX(float x, float y, std::size_t index);
    /// Sets the y of the first point whose x is beyond x, or of the last point when none is.
    void adjustCurveWithX(float x, float y);

    const std::vector<Point>& points() const noexcept { return m_points; }

private:
    KRXTransitionCurve();

    std::vector<Point> m_points;

protected:
    ~KRXTransitionCurve() override = default;
};
