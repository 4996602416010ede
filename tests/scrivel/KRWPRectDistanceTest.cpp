#include "KRWPRectDistance.h"

#include <gtest/gtest.h>

TEST(KRWPRectDistanceTest, APointIsAsFarAsTheNearestEdgeOrCorner)
{
    const Rect r = Rect::makeXYWH(3, 4, 10, 10);
    const struct {
        Point point;
        float distance;
    } cases[] = {
        {{0, 0}, 5},     // above left: to the corner (3, 4)
        {{8, 1}, 3},     // above
        {{16, 0}, 5},    // above right: to (13, 4)
        {{0, 9}, 3},     // left
        {{15, 9}, 2},    // right
        {{13, 9}, 0},    // on the right edge: outside, no gap
        {{0, 18}, 5},    // below left: to (3, 14)
        {{8, 20}, 6},    // below
        {{3, 4}, 0},     // the origin corner is inside
        {{8, 9}, 0},
        {{16, 18}, 5},   // below right: to (13, 14)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.point.x << ", " << c.point.y << ")");
        EXPECT_FLOAT_EQ(DistanceFromPointToRect(c.point, r), c.distance);
    }
}

TEST(KRWPRectDistanceTest, RectanglesAreAsFarAsTheirNearestEdges)
{
    const Rect b = Rect::makeXYWH(0, 0, 10, 10);
    EXPECT_FLOAT_EQ(DistanceFromRectToRect(Rect::makeXYWH(5, 5, 10, 10), b), 0) << "overlapping";
    EXPECT_FLOAT_EQ(DistanceFromRectToRect(Rect::makeXYWH(13, 14, 2, 2), b), 5) << "below right";
    EXPECT_FLOAT_EQ(DistanceFromRectToRect(Rect::makeXYWH(2, 13, 2, 2), b), 3) << "below";
    EXPECT_FLOAT_EQ(DistanceFromRectToRect(Rect::makeXYWH(-6, 2, 2, 2), b), 4) << "left";
}
