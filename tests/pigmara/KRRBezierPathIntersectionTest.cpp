#include "KRRBezierPathAdditions.h"

#include "KRRBezierPath.h"

#include "BezierPath.h"

#include <gtest/gtest.h>

TEST(KRRBezierPathIntersectionTest, KeepsOnlyTheSharedArea)
{
    Ref<BezierPath> left = BezierPath::bezierPathWithRect(Rect::makeXYWH(0, 0, 20, 20));
    Ref<BezierPath> right = BezierPath::bezierPathWithRect(Rect::makeXYWH(10, 10, 20, 20));
    Ref<KRRBezierPath> shared = intersectBezierPath(*left, *right);
    EXPECT_EQ(shared->bounds(), Rect::makeXYWH(10, 10, 10, 10));
    EXPECT_TRUE(shared->containsPoint(Point{15, 15}));
    EXPECT_FALSE(shared->containsPoint(Point{5, 5}));

    // An even-odd ring around a small square shares nothing with it.
    Ref<BezierPath> ring = BezierPath::bezierPathWithRect(Rect::makeXYWH(0, 0, 40, 40));
    ring->appendBezierPathWithRect(Rect::makeXYWH(10, 10, 20, 20));
    ring->setWindingRule(BezierPath::WindingRule::EvenOdd);
    Ref<BezierPath> inHole = BezierPath::bezierPathWithRect(Rect::makeXYWH(15, 15, 5, 5));
    EXPECT_EQ(intersectBezierPath(*ring, *inHole)->elementCount(), 0u);

    Ref<BezierPath> apart = BezierPath::bezierPathWithRect(Rect::makeXYWH(50, 0, 10, 10));
    EXPECT_EQ(intersectBezierPath(*left, *apart)->elementCount(), 0u);
}
