#include "KRUBezierPathAdditions.h"

#include "Exception.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The end points of every element: on-curve points of the outline.
std::vector<Point> bezierAdditionsEndPoints(const BezierPath& path)
{
    std::vector<Point> points;
    for (std::size_t i = 0; i < path.elementCount(); ++i) {
        const BezierPath::Element& element = path.elementAtIndex(i);
        if (element.type == BezierPath::ElementType::ClosePath)
            continue;
        points.push_back(element.type == BezierPath::ElementType::CurveTo ? element.points[2] : element.points[0]);
    }
    return points;
}

bool bezierAdditionsSamePath(const BezierPath& a, const BezierPath& b)
{
    if (a.elementCount() != b.elementCount())
        return false;
    for (std::size_t i = 0; i < a.elementCount(); ++i) {
        if (!(a.elementAtIndex(i) == b.elementAtIndex(i)))
            return false;
    }
    return true;
}

} // namespace

TEST(KRUBezierPathAdditionsTest, ARadiusNotAboveZeroGivesThePlainRectangle)
{
    const Rect rect = Rect::makeXYWH(10, 20, 100, 50);
    Ref<BezierPath> plain = BezierPath::bezierPathWithRect(rect);
    for (float radius : {0.0f, -4.0f}) {
        SCOPED_TRACE(radius);
        EXPECT_TRUE(bezierAdditionsSamePath(*bezierPathWithRoundedRect(rect, radius), *plain));
        Ref<BezierPath> top = BezierPath::make();
        appendBezierPathWithTopRoundedRect(*top, rect, radius);
        EXPECT_TRUE(bezierAdditionsSamePath(*top, *plain));
        Ref<BezierPath> connector = BezierPath::make();
        appendBezierPathWithRoundedRect(*connector, rect, radius, true, 0.5f, 5, 8);
        EXPECT_TRUE(bezierAdditionsSamePath(*connector, *plain));
    }
}

TEST(KRUBezierPathAdditionsTest, RoundedRectangleRunsAlongItsEdgesWithCornerArcs)
{
    Ref<BezierPath> path = bezierPathWithRoundedRect(Rect::makeXYWH(0, 0, 100, 60), 10);
    const BezierPath::Element& first = path->elementAtIndex(0);
    EXPECT_EQ(first.type, BezierPath::ElementType::MoveTo);
    EXPECT_EQ(first.points[0], Point::make(10, 0));
    EXPECT_EQ(path->elementAtIndex(path->elementCount() - 1).type, BezierPath::ElementType::ClosePath);
    const Rect bounds = path->bounds();
    EXPECT_NEAR(bounds.minX(), 0, 1e-4);
    EXPECT_NEAR(bounds.maxX(), 100, 1e-4);
    EXPECT_NEAR(bounds.maxY(), 60, 1e-4);
    // The straight edges meet each corner's arc where the arc begins.
    const std::vector<Point> points = bezierAdditionsEndPoints(*path);
    auto has = [&points](float x, float y) {
        return std::any_of(points.begin(), points.end(),
            [x, y](const Point& p) { return std::abs(p.x - x) < 1e-3f && std::abs(p.y - y) < 1e-3f; });
    };
    EXPECT_TRUE(has(90, 0));
    EXPECT_TRUE(has(100, 50));
    EXPECT_TRUE(has(10, 60));
    EXPECT_TRUE(has(0, 10));

    // The top-rounded form keeps the bottom corners square.
    Ref<BezierPath> top = BezierPath::make();
    appendBezierPathWithTopRoundedRect(*top, Rect::makeXYWH(0, 0, 100, 60), 10);
    EXPECT_EQ(top->elementAtIndex(0).points[0], Point::make(0, 0));
    EXPECT_EQ(top->elementAtIndex(1).points[0], Point::make(100, 0));
    EXPECT_EQ(top->elementAtIndex(top->elementCount() - 1).type, BezierPath::ElementType::ClosePath);
}

TEST(KRUBezierPathAdditionsTest, SquareCapsulesAreCirclesAndWrongProportionsGiveRectangles)
{
    const Rect square = Rect::makeXYWH(10, 10, 40, 40);
    for (bool horizontal : {true, false}) {
        SCOPED_TRACE(horizontal);
        Ref<BezierPath> capsule = bezierPathWithWithCapsuleRect(square, horizontal);
        for (const Point& p : bezierAdditionsEndPoints(*capsule))
            EXPECT_NEAR(std::hypot(p.x - 30, p.y - 30), 20, 1e-3);
        const Rect bounds = capsule->bounds();
        EXPECT_NEAR(bounds.size.width, 40, 1e-3);
        EXPECT_NEAR(bounds.size.height, 40, 1e-3);
    }
    const Rect tall = Rect::makeXYWH(0, 0, 20, 50);
    EXPECT_TRUE(bezierAdditionsSamePath(*bezierPathWithWithCapsuleRect(tall, true), *BezierPath::bezierPathWithRect(tall)));
    const Rect wide = Rect::makeXYWH(0, 0, 50, 20);
    EXPECT_TRUE(bezierAdditionsSamePath(*bezierPathWithWithCapsuleRect(wide, false), *BezierPath::bezierPathWithRect(wide)));
    // A wide horizontal capsule spans the rectangle with round ends.
    Ref<BezierPath> pill = bezierPathWithWithCapsuleRect(wide, true);
    EXPECT_EQ(pill->elementAtIndex(0).points[0], Point::make(40, 0));
    EXPECT_NEAR(pill->bounds().minX(), 0, 1e-3);
    EXPECT_NEAR(pill->bounds().maxX(), 50, 1e-3);
}

TEST(KRUBezierPathAdditionsTest, ConnectorHangsBelowTheBottomEdge)
{
    Ref<BezierPath> path = BezierPath::make();
    appendBezierPathWithRoundedRect(*path, Rect::makeXYWH(10, 30, 100, 40), 5, true, 0.5f, 6, 12);
    ASSERT_GE(path->elementCount(), 4u);
    EXPECT_EQ(path->elementAtIndex(0).points[0], Point::make(15, 30));
    EXPECT_EQ(path->elementAtIndex(1).points[0], Point::make(54, 30));
    EXPECT_EQ(path->elementAtIndex(2).points[0], Point::make(60, 18));
    EXPECT_EQ(path->elementAtIndex(3).points[0], Point::make(66, 30));
    EXPECT_NEAR(path->bounds().minY(), 18, 1e-4);

    // A position outside [0, 1) is reported, and the pointer drawn all the same.
    for (float position : {-0.1f, 1.0f}) {
        SCOPED_TRACE(position);
        Ref<BezierPath> out = BezierPath::make();
        EXPECT_THROW(appendBezierPathWithRoundedRect(*out, Rect::makeXYWH(0, 0, 100, 40), 5, true, position, 6, 12),
            Exception);
        testsupport::AssertionsAsInProgram inProgram;
        testsupport::CapturedLog log;
        Ref<BezierPath> drawn = BezierPath::make();
        appendBezierPathWithRoundedRect(*drawn, Rect::makeXYWH(0, 0, 100, 40), 5, true, position, 6, 12);
        EXPECT_EQ(drawn->elementAtIndex(2).points[0], Point::make(position * 100, -12));
    }
}
