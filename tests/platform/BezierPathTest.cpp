#include "AffineTransformObject.h"
#include "BezierPath.h"

#include "Exception.h"

#include <gtest/gtest.h>

namespace {

TEST(BezierPathTest, ElementsKeepTheirOrderAndCurvePointOrder)
{
    Ref<BezierPath> path = BezierPath::make();
    EXPECT_TRUE(path->isEmpty());
    path->moveToPoint(Point::make(0, 0));
    path->curveToPoint(Point::make(5, 6), Point::make(1, 2), Point::make(3, 4));
    path->closePath();
    ASSERT_EQ(path->elementCount(), 3u);
    const BezierPath::Element& curve = path->elementAtIndex(1);
    EXPECT_EQ(curve.type, BezierPath::ElementType::CurveTo);
    EXPECT_EQ(curve.points[0], Point::make(1, 2));
    EXPECT_EQ(curve.points[1], Point::make(3, 4));
    EXPECT_EQ(curve.points[2], Point::make(5, 6));
    EXPECT_THROW(path->elementAtIndex(3), Exception);
    EXPECT_EQ(path->description(), QStringLiteral("moveto (0, 0)\ncurveto (1, 2) (3, 4) (5, 6)\nclosepath\n"));
}

TEST(BezierPathTest, EqualityCoversElementsAndWindingRule)
{
    Ref<BezierPath> path = BezierPath::make();
    path->moveToPoint(Point::make(1, 1));
    path->lineToPoint(Point::make(2, 1));
    Ref<BezierPath> copy = objectCast<BezierPath>(path->copy());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), path.get());
    EXPECT_TRUE(copy->isEqual(path.get()));
    copy->setWindingRule(BezierPath::WindingRule::EvenOdd);
    EXPECT_FALSE(copy->isEqual(path.get()));
    copy->setWindingRule(BezierPath::WindingRule::NonZero);
    copy->lineToPoint(Point::make(2, 2));
    EXPECT_FALSE(copy->isEqual(path.get()));
    copy->removeAllPoints();
    EXPECT_TRUE(copy->isEmpty());
}

TEST(BezierPathTest, TransformObjectComparesItsStructure)
{
    Ref<AffineTransformObject> a = AffineTransformObject::make(AffineTransform::scale(2, 3));
    Ref<AffineTransformObject> b = objectCast<AffineTransformObject>(a->copy());
    ASSERT_TRUE(b);
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_EQ(a->hash(), b->hash());
    b->setTransformStruct(AffineTransform::translation(1, 0));
    EXPECT_FALSE(a->isEqual(b.get()));
}

} // namespace
