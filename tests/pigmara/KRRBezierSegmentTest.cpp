#include "KRRBezierSegment.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(KRRBezierSegmentTest, TheNearestPointAndItsParameterLieOnTheCurve)
{
    // A curve that bends up to y 7.5 at its middle.
    const Ref<KRRBezierSegment> curve
        = KRRBezierSegment::segmentFromPoint(Point{0, 0}, Point{0, 10}, Point{10, 10}, Point{10, 0});
    const struct {
        const char* name;
        Point point;
        Point nearest;
        float t;
    } cases[] = {
        {"on the curve", {5, 7.5f}, {5, 7.5f}, 0.5f},
        {"above the middle", {5, 30}, {5, 7.5f}, 0.5f},
        {"before the start", {-5, -1}, {0, 0}, 0},
        {"beyond the end", {20, -3}, {10, 0}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(curve->parametricValueForPoint(c.point), c.t, 1e-4);
        const Point nearest = curve->closestPointToPoint(c.point);
        EXPECT_NEAR(nearest.x, c.nearest.x, 1e-3);
        EXPECT_NEAR(nearest.y, c.nearest.y, 1e-3);
    }
    const Point quarter = curve->pointAtParameter(0.25f);
    EXPECT_NEAR(curve->parametricValueForPoint(quarter), 0.25f, 1e-4) << "a point of the curve gives its own parameter";
}
