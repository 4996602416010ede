#include "KRRWrapPolygon.h"

#include "BezierPath.h"

#include <gtest/gtest.h>

TEST(KRRWrapPolygonTest, FindsTheFirstCrossingFromTheStart)
{
    Ref<KRRWrapPolygon> polygon = KRRWrapPolygon::make(*BezierPath::bezierPathWithRect(Rect::makeXYWH(10, 0, 20, 20)));
    const Point crossing = polygon->intersectionPointBetween(Point{0, 5}, Point{50, 5});
    EXPECT_FLOAT_EQ(crossing.x, 10) << "the near edge, not the far one";
    EXPECT_FLOAT_EQ(crossing.y, 5);
    const Point back = polygon->intersectionPointBetween(Point{50, 5}, Point{0, 5});
    EXPECT_FLOAT_EQ(back.x, 30);

    const Point miss = polygon->intersectionPointBetween(Point{0, 30}, Point{50, 30});
    EXPECT_EQ(miss, (Point{0, 30})) << "no crossing answers the start";
    const Point inside = polygon->intersectionPointBetween(Point{15, 5}, Point{16, 5});
    EXPECT_EQ(inside, (Point{15, 5})) << "a segment wholly inside crosses nothing";
}

TEST(KRRWrapPolygonTest, MovesAndRefillsWithoutLosingItsSetting)
{
    Ref<KRRWrapPolygon> polygon = KRRWrapPolygon::make(*BezierPath::bezierPathWithRect(Rect::makeXYWH(0, 0, 10, 10)));
    polygon->setIntersectsSelf(true);
    polygon->transformUsingAffineTransform(AffineTransform::translation(10, 5));
    EXPECT_EQ(polygon->bounds(), Rect::makeXYWH(10, 5, 10, 10));
    EXPECT_FLOAT_EQ(polygon->intersectionPointBetween(Point{0, 8}, Point{15, 8}).x, 10);

    polygon->setBezierPath(*BezierPath::bezierPathWithOvalInRect(Rect::makeXYWH(0, 0, 40, 20)));
    EXPECT_TRUE(polygon->intersectsSelf());
    ASSERT_EQ(polygon->outlines().size(), 1u);
    EXPECT_GT(polygon->outlines()[0].size(), 8u) << "the curves are flattened";
    const Rect bounds = polygon->bounds();
    EXPECT_NEAR(bounds.width(), 40, 0.1);
    EXPECT_NEAR(bounds.height(), 20, 0.1);
    EXPECT_EQ(KRRWrapPolygon::make(*BezierPath::make())->bounds(), Rect());
}
