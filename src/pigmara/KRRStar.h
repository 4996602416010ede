#pragma once

#include "KRRShape.h"

/// A shape whose path is a star of `numberOfPoints` tips on the outer radius with as many notches
/// between them on the inner radius, rebuilt whenever a parameter changes. Only the vertex pattern
/// counts: the path is placed with its box at the shape's origin.
class KRRStar : public KRRShape {
    TV_OBJECT(KRRStar)
public:
    /// Stores the values as given (a count of 0 or less gives a path without points) and builds
    /// the path.
    static Ref<KRRStar> starWithInnerRadius(float innerRadius, float outerRadius, int numberOfPoints);

    int numberOfPoints() const noexcept { return m_numPoints; }
    /// A count of 2 or less becomes 3.
    void setNumberOfPoints(int numberOfPoints);
    float innerRadius() const noexcept { return m_innerRadius; }
    void setInnerRadius(float radius);
    float outerRadius() const noexcept { return m_outerRadius; }
    void setOuterRadius(float radius);

    /// Sets the inner radius for a regular outline: an eighth of the outer radius for 3 points, a
    /// fifth for 4, and otherwise the radius at which each edge lines up with the one two tips on
    /// (about 0.382 of the outer radius for 5 points).
    void optimize();
    /// (R, R) mapped by the transform, R the larger radius.
    Point center() const;

protected:
    KRRStar(float innerRadius, float outerRadius, int numberOfPoints);
    ~KRRStar() override = default;

private:
    void _rebuildPath();

    int m_numPoints;
    float m_innerRadius;
    float m_outerRadius;
};
