#include "AffineTransformObject.h"
#include "BezierPath.h"

#include "Exception.h"

#include <gtest/gtest.h>

#include <cmath>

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

TEST(BezierPathTest, BoundsFollowTheCurveWhileControlPointBoundsHoldEveryPoint)
{
    Ref<BezierPath> path = BezierPath::make();
    path->moveToPoint({0, 0});
    path->curveToPoint({10, 0}, {0, 10}, {10, 10});
    EXPECT_EQ(path->controlPointBounds(), Rect::makeXYWH(0, 0, 10, 10));
    const Rect bounds = path->bounds();
    EXPECT_FLOAT_EQ(bounds.minY(), 0);
    EXPECT_NEAR(bounds.maxY(), 7.5f, 1e-5); // the curve's highest point, at t = 0.5
    EXPECT_EQ(BezierPath::make()->bounds(), Rect::zero());
}

TEST(BezierPathTest, ContainmentFollowsTheWindingRule)
{
    // Two squares, the inner drawn the same way round: a hole only by the even-odd rule.
    Ref<BezierPath> path = BezierPath::bezierPathWithRect(Rect::makeXYWH(0, 0, 10, 10));
    path->appendBezierPathWithRect(Rect::makeXYWH(3, 3, 4, 4));
    EXPECT_TRUE(path->containsPoint({5, 5}));
    EXPECT_TRUE(path->containsPoint({1, 1}));
    path->setWindingRule(BezierPath::WindingRule::EvenOdd);
    EXPECT_FALSE(path->containsPoint({5, 5}));
    EXPECT_TRUE(path->containsPoint({1, 1}));
    EXPECT_FALSE(path->containsPoint({11, 5}));
}

TEST(BezierPathTest, OvalsAreFourCurvesAndFlattenWithinTheFlatness)
{
    Ref<BezierPath> oval = BezierPath::bezierPathWithOvalInRect(Rect::makeXYWH(0, 0, 20, 10));
    ASSERT_EQ(oval->elementCount(), 6u);
    EXPECT_EQ(oval->elementAtIndex(0).points[0], (Point{20, 5}));
    EXPECT_TRUE(oval->containsPoint({10, 5}));
    EXPECT_FALSE(oval->containsPoint({1, 1}));
    oval->setFlatness(0.1f);
    oval->setLineWidth(3);
    Ref<BezierPath> flat = oval->bezierPathByFlatteningPath();
    EXPECT_GT(flat->elementCount(), 6u);
    EXPECT_EQ(flat->lineWidth(), 3.0f);
    for (const BezierPath::Element& element : flat->elements()) {
        ASSERT_NE(element.type, BezierPath::ElementType::CurveTo);
        if (element.type == BezierPath::ElementType::ClosePath)
            continue;
        const Point p = element.points[0];
        const double radial = std::hypot((p.x - 10) / 10.0, (p.y - 5) / 5.0);
        EXPECT_NEAR(radial, 1.0, 0.1 / 5);
    }
}

TEST(BezierPathTest, TransformingMapsEveryPointAndCopiesKeepLineAttributes)
{
    Ref<BezierPath> path = BezierPath::bezierPathWithRect(Rect::makeXYWH(1, 1, 2, 2));
    path->setLineCapStyle(BezierPath::LineCap::Round);
    path->setLineDash({4, 2}, 1);
    path->transformUsingAffineTransform(AffineTransform::scale(2, -1));
    EXPECT_EQ(path->controlPointBounds(), Rect::makeXYWH(2, -3, 4, 2));
    Ref<BezierPath> copy = objectCast<BezierPath>(path->copy());
    EXPECT_EQ(copy->lineCapStyle(), BezierPath::LineCap::Round);
    EXPECT_EQ(copy->lineDash(), (std::vector<float>{4, 2}));
    EXPECT_EQ(copy->lineDashPhase(), 1.0f);
    // Line attributes are drawing settings, not shape.
    copy->setLineWidth(9);
    EXPECT_TRUE(copy->isEqual(path.get()));
    EXPECT_EQ(path->currentPoint(), (Point{2, -1}));
}

TEST(BezierPathTest, CircularArcsRunInQuarterCurvesInTheirDirection)
{
    struct Case {
        const char* name;
        float start, end;
        bool clockwise;
        std::size_t curves;
        Point last;
    };
    const Case cases[] = {
        {"0 to 90 counter-clockwise", 0, 90, false, 1, {10, 12}},
        {"0 to 90 clockwise goes three quarters round", 0, 90, true, 3, {10, 12}},
        {"90 to 0 counter-clockwise raises the end by a turn", 90, 0, false, 3, {12, 10}},
        {"0 to 360 is a full circle", 0, 360, false, 4, {12, 10}},
        {"equal angles make no curve", 45, 45, false, 0, {10 + 2 * 0.70710678f, 10 + 2 * 0.70710678f}},
        {"0 to 30 is one short curve", 0, 30, false, 1, {10 + 2 * 0.8660254f, 11}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Ref<BezierPath> path = BezierPath::make();
        path->appendBezierPathWithArcWithCenter({10, 10}, 2, row.start, row.end, row.clockwise);
        ASSERT_EQ(path->elementCount(), row.curves + 1);
        EXPECT_EQ(path->elementAtIndex(0).type, BezierPath::ElementType::MoveTo) << "an empty path begins with a move";
        EXPECT_NEAR(path->currentPoint().x, row.last.x, 1e-5);
        EXPECT_NEAR(path->currentPoint().y, row.last.y, 1e-5);
    }

    // On a path with a current point the arc begins with a line to its start.
    Ref<BezierPath> path = BezierPath::make();
    path->moveToPoint({0, 0});
    path->appendBezierPathWithArcWithCenter({0, 0}, 1, 0, 180, false);
    ASSERT_EQ(path->elementCount(), 4u);
    EXPECT_EQ(path->elementAtIndex(1).type, BezierPath::ElementType::LineTo);
    EXPECT_EQ(path->elementAtIndex(1).points[0], Point::make(1, 0));
    // The half circle's top is at the radius: the curve midpoints lie on the circle.
    EXPECT_NEAR(path->bounds().maxY(), 1, 1e-5);
    EXPECT_NEAR(path->bounds().minY(), 0, 1e-5);
}
