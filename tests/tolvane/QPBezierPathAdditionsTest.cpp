#include "QPBezierPathAdditions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Type = BezierPath::ElementType;

/// A path of the element types, each at its own point (i, i·i); curves use it for all three points.
Ref<BezierPath> qpPathOf(std::initializer_list<Type> types)
{
    Ref<BezierPath> path = BezierPath::make();
    float i = 1;
    for (Type type : types) {
        const Point p{i, i * i};
        switch (type) {
        case Type::MoveTo:
            path->moveToPoint(p);
            break;
        case Type::LineTo:
            path->lineToPoint(p);
            break;
        case Type::CurveTo:
            path->curveToPoint(p, p, p);
            break;
        case Type::ClosePath:
            path->closePath();
            break;
        }
        ++i;
    }
    return path;
}

std::vector<Type> qpTypesOf(const BezierPath& path)
{
    std::vector<Type> types;
    for (const BezierPath::Element& element : path.elements())
        types.push_back(element.type);
    return types;
}

} // namespace

TEST(QPBezierPathAdditionsTest, EllipseParameters)
{
    struct Case {
        const char* name;
        float angle, semiaxisX, semiaxisY, expected;
    };
    const Case cases[] = {
        {"45 on (2, 1)", 45, 2, 1, 63.43495f},
        {"90.004 snaps to 90", 90.004f, 2, 1, 90},
        {"89.996 snaps up to 90", 89.996f, 2, 1, 90},
        {"450 keeps its turn", 450, 2, 1, 450},
        {"-90 is one turn back from 270", -90, 2, 1, -90},
        {"135 on (2, 1)", 135, 2, 1, 116.56505f},
        {"405 on (2, 1)", 405, 2, 1, 423.43495f},
        {"a zero semiaxis", 45, 0, 1, 0},
        {"on a circle the angle stays", 30, 3, 3, 30},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(ellipseParamWithAngle(row.angle, row.semiaxisX, row.semiaxisY), row.expected, 1e-3);
    }
    EXPECT_FLOAT_EQ(float(std::round(double(ellipseParamWithAngle(45, 2, 1)) * 100) / 100), 63.43f);
    // A huge angle is reduced by division, not by stepping for ever.
    EXPECT_TRUE(std::isfinite(ellipseParamWithAngle(1e30f, 2, 1)));
}

TEST(QPBezierPathAdditionsTest, ArcWithRadiiScalesTheUnitArcAndChoosesItsFirstElement)
{
    struct Case {
        const char* name;
        std::int32_t firstElementType;
        std::vector<Type> types;
    };
    const Case cases[] = {
        {"move", QPBezierPathMoveToElement, {Type::MoveTo, Type::MoveTo, Type::CurveTo, Type::CurveTo}},
        {"line", QPBezierPathLineToElement, {Type::MoveTo, Type::LineTo, Type::CurveTo, Type::CurveTo}},
        {"none", QPBezierPathNoFirstElement, {Type::MoveTo, Type::CurveTo, Type::CurveTo}},
        {"curve is no first element either", QPBezierPathCurveToElement, {Type::MoveTo, Type::CurveTo, Type::CurveTo}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Ref<BezierPath> path = BezierPath::make();
        path->moveToPoint({0, 0});
        appendBezierPathWithArcWithCenter(*path, {10, 20}, 4, 2, 0, 180, false, row.firstElementType);
        EXPECT_EQ(qpTypesOf(*path), row.types);
        EXPECT_NEAR(path->currentPoint().x, 6, 1e-5);
        EXPECT_NEAR(path->currentPoint().y, 20, 1e-5);
    }

    Ref<BezierPath> path = BezierPath::make();
    appendBezierPathWithArcWithCenter(*path, {10, 20}, 4, 2, 0, 90, false, QPBezierPathMoveToElement);
    EXPECT_EQ(path->elementAtIndex(0).points[0], Point::make(14, 20));
    const Rect bounds = path->bounds();
    EXPECT_NEAR(bounds.maxX(), 14, 1e-5);
    EXPECT_NEAR(bounds.maxY(), 22, 1e-5);

    // Clockwise from 0 to 90 goes the long way round, through the bottom.
    Ref<BezierPath> clockwise = BezierPath::make();
    appendBezierPathWithArcWithCenter(*clockwise, {0, 0}, 1, 1, 0, 90, true, QPBezierPathMoveToElement);
    EXPECT_EQ(clockwise->elementCount(), 4u);
    EXPECT_NEAR(clockwise->bounds().minY(), -1, 1e-5);
}

TEST(QPBezierPathAdditionsTest, ArcWithSemiaxesRunsBetweenTheParametersOfItsPolarAngles)
{
    Ref<BezierPath> path = BezierPath::make();
    appendBezierPathWithArcWithCenterSemiaxis(*path, {0, 0}, 2, 1, 0, 45, QPBezierPathMoveToElement);
    // The polar angle 45 on (2, 1) is the point at parameter 63.43: (2 cos, sin).
    const double t = 63.43494882 * 3.141592653589793 / 180;
    EXPECT_NEAR(path->currentPoint().x, 2 * std::cos(t), 1e-5);
    EXPECT_NEAR(path->currentPoint().y, std::sin(t), 1e-5);
    EXPECT_NEAR(path->currentPoint().y / path->currentPoint().x, 1, 1e-5) << "on the 45-degree ray";

    Ref<BezierPath> negative = BezierPath::make();
    appendBezierPathWithArcWithCenterSemiaxis(*negative, {0, 0}, 2, 1, 0, -90, QPBezierPathMoveToElement);
    EXPECT_NEAR(negative->currentPoint().x, 0, 1e-5);
    EXPECT_NEAR(negative->currentPoint().y, -1, 1e-5) << "a negative sweep runs clockwise";
    EXPECT_EQ(negative->elementCount(), 2u);
}

TEST(QPBezierPathAdditionsTest, SquareTest)
{
    EXPECT_TRUE(isSquare(*BezierPath::bezierPathWithRect(Rect::makeXYWH(0, 0, 10, 10))));
    EXPECT_TRUE(isSquare(*BezierPath::bezierPathWithRect(Rect::makeXYWH(3, 4, 10, 25)))) << "any rectangle";
    Ref<BezierPath> four = BezierPath::make();
    four->moveToPoint({0, 0});
    four->lineToPoint({10, 0});
    four->lineToPoint({10, 10});
    four->lineToPoint({0, 10});
    EXPECT_FALSE(isSquare(*four)) << "four elements";
    Ref<BezierPath> skewed = objectCast<BezierPath>(four->copy());
    skewed->closePath();
    EXPECT_TRUE(isSquare(*skewed));
    Ref<BezierPath> uneven = BezierPath::make();
    uneven->moveToPoint({0, 0});
    uneven->lineToPoint({10, 0});
    uneven->lineToPoint({10, 10});
    uneven->lineToPoint({-1, 10});
    uneven->closePath();
    EXPECT_FALSE(isSquare(*uneven));
    EXPECT_FALSE(isSquare(*qpPathOf({Type::LineTo, Type::LineTo, Type::LineTo, Type::LineTo, Type::ClosePath})))
        << "no move first";
}

TEST(QPBezierPathAdditionsTest, ClosedSubpaths)
{
    struct Case {
        const char* name;
        std::initializer_list<Type> types;
        std::int32_t closed;
        std::vector<std::vector<Type>> subpaths;
    };
    const Case cases[] = {
        {"move, line, line, close, move, line",
         {Type::MoveTo, Type::LineTo, Type::LineTo, Type::ClosePath, Type::MoveTo, Type::LineTo},
         1,
         {{Type::MoveTo, Type::LineTo, Type::LineTo, Type::ClosePath}}},
        {"two closed subpaths",
         {Type::MoveTo, Type::LineTo, Type::ClosePath, Type::MoveTo, Type::CurveTo, Type::ClosePath},
         2,
         {{Type::MoveTo, Type::LineTo, Type::ClosePath}, {Type::MoveTo, Type::CurveTo, Type::ClosePath}}},
        {"a close goes on from the closed subpath's start",
         {Type::MoveTo, Type::LineTo, Type::ClosePath, Type::LineTo, Type::ClosePath},
         2,
         {{Type::MoveTo, Type::LineTo, Type::ClosePath}, {Type::MoveTo, Type::LineTo, Type::ClosePath}}},
        {"a close of nothing adds nothing, a close after a lone move adds it",
         {Type::ClosePath, Type::MoveTo, Type::ClosePath},
         2,
         {{Type::MoveTo, Type::ClosePath}}},
        {"never closed", {Type::MoveTo, Type::LineTo, Type::LineTo}, 0, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const Ref<BezierPath> path = qpPathOf(row.types);
        EXPECT_EQ(numberOfClosedSubpaths(*path), row.closed);
        EXPECT_EQ(containsClosedSubpaths(*path), row.closed > 0);
        const Ref<Array> subpaths = closedSubpaths(*path);
        ASSERT_EQ(subpaths->count(), row.subpaths.size());
        for (std::size_t i = 0; i < row.subpaths.size(); ++i)
            EXPECT_EQ(qpTypesOf(*subpaths->objectAtIndexAs<BezierPath>(i)), row.subpaths[i]);
    }

    // Line, line, close without a move: the subpath starts at the zero point.
    const Ref<Array> noMove = closedSubpaths(*qpPathOf({Type::LineTo, Type::LineTo, Type::ClosePath}));
    ASSERT_EQ(noMove->count(), 1u);
    const Ref<BezierPath> first = noMove->objectAtIndexAs<BezierPath>(0);
    EXPECT_EQ(qpTypesOf(*first), (std::vector<Type>{Type::MoveTo, Type::LineTo, Type::LineTo, Type::ClosePath}));
    EXPECT_EQ(first->elementAtIndex(0).points[0], Point::zero());

    // After a close the next segment starts where the closed subpath began.
    const Ref<Array> reopened =
        closedSubpaths(*qpPathOf({Type::MoveTo, Type::LineTo, Type::ClosePath, Type::LineTo, Type::ClosePath}));
    ASSERT_EQ(reopened->count(), 2u);
    EXPECT_EQ(reopened->objectAtIndexAs<BezierPath>(1)->elementAtIndex(0).points[0], Point::make(1, 1));
}

TEST(QPBezierPathAdditionsTest, SingleLineSegments)
{
    struct Case {
        const char* name;
        std::initializer_list<Type> types;
        bool single;
    };
    const Case cases[] = {
        {"move, line", {Type::MoveTo, Type::LineTo}, true},
        {"move, line, close", {Type::MoveTo, Type::LineTo, Type::ClosePath}, true},
        {"move, line, move, line", {Type::MoveTo, Type::LineTo, Type::MoveTo, Type::LineTo}, false},
        {"a single move", {Type::MoveTo}, false},
        {"move, curve", {Type::MoveTo, Type::CurveTo}, false},
        {"empty", {}, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(isSingleLineSegment(*qpPathOf(row.types)), row.single);
    }
}
