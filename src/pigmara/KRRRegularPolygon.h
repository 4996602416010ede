#pragma once

#include "KRRShape.h"

/// A shape whose path is a regular polygon of `numberOfSides` vertices on a circle of `radius`,
/// the first on the positive x axis, rebuilt whenever a parameter changes.
class KRRRegularPolygon : public KRRShape {
    TV_OBJECT(KRRRegularPolygon)
public:
    /// Stores the values as given (a count of 0 or less gives a path without points) and builds
    /// the path.
    static Ref<KRRRegularPolygon> regularPolygonWithRadius(float radius, int numberOfSides);

    int numberOfSides() const noexcept { return m_numSides; }
    /// A count of 2 or less becomes 3.
    void setNumberOfSides(int numberOfSides);
    float radius() const noexcept { return m_radius; }
    void setRadius(float radius);

protected:
    KRRRegularPolygon(float radius, int numberOfSides);
    ~KRRRegularPolygon() override = default;

private:
    void _rebuildPath();

    int m_numSides;
    float m_radius;
};
