#include "KRRLineEndSupport.h"

#include "KRRBezierPath.h"
#include "KRRLineEnd.h"

#include "BezierPath.h"
#include "Color.h"
#include "GraphicsContext.h"
#include "KRRUtility.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kLineEndHalfPi = 1.57079633f;

Ref<BezierPath> lineEndSupportLine(Point from, Point to)
{
    Ref<BezierPath> path = KRRBezierPath::bezierPath();
    path->moveToPoint(from);
    path->lineToPoint(to);
    return path;
}

void expectNearPoint(Point actual, float x, float y, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, x, tolerance);
    EXPECT_NEAR(actual.y, y, tolerance);
}

/// The two points of a path made of one move and one line.
void expectSegment(const BezierPath& path, Point from, Point to)
{
    ASSERT_EQ(path.elementCount(), 2u);
    EXPECT_EQ(path.elementAtIndex(0).type, BezierPath::ElementType::MoveTo);
    EXPECT_EQ(path.elementAtIndex(1).type, BezierPath::ElementType::LineTo);
    expectNearPoint(path.elementAtIndex(0).points[0], from.x, from.y);
    expectNearPoint(path.elementAtIndex(1).points[0], to.x, to.y);
}

/// A path of straight pieces along the x axis from one point to another.
void expectRunAlongX(const BezierPath& path, float fromX, float toX)
{
    ASSERT_GE(path.elementCount(), 2u);
    EXPECT_EQ(path.elementAtIndex(0).type, BezierPath::ElementType::MoveTo);
    for (const BezierPath::Element& element : path.elements()) {
        EXPECT_NE(element.type, BezierPath::ElementType::CurveTo);
        EXPECT_NEAR(element.points[0].y, 0, 1e-4);
    }
    EXPECT_NEAR(path.elementAtIndex(0).points[0].x, fromX, 1e-3);
    EXPECT_NEAR(path.currentPoint().x, toX, 1e-3);
}

} // namespace

TEST(KRRLineEndSupportTest, ScaleFactorGrowsByAFractionPastOneUnit)
{
    const struct {
        float width, factor;
    } cases[] = {{0.5f, 0.5f}, {1, 1}, {2, 1.6f}, {4, 2.8f}, {6, 4}, {11, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_NEAR(KRRLineEndScaleFactor(c.width), c.factor, 1e-5);
    }
}

TEST(KRRLineEndSupportTest, ASimpleArrowHeadCutsTheStrokeBackUnderIt)
{
    const struct {
        float width;
        float headX;
        float cutEndX;
    } cases[] = {{1, 94, 94.5f}, {6, 76, 79}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Ref<BezierPath> path = lineEndSupportLine({0, 0}, {100, 0});
        Ref<KRRLineEnd> arrow = KRRLineEnd::simpleArrow();
        KRRLineEndPoints points;
        KRRValidateLineEndPoints(*path, c.width, arrow.get(), nullptr, points);
        expectNearPoint(points.headPoint, c.headX, 0);
        EXPECT_NEAR(points.headAngle, -kLineEndHalfPi, 1e-5);
        EXPECT_EQ(points.headCutSegment, 1);
        EXPECT_NEAR(points.headCutT, c.headX / 100, 1e-5);
        EXPECT_EQ(points.tailCutSegment, -1);
        expectNearPoint(points.tailPoint, 0, 0);

        // The arrow's tip lands on the path's true end.
        const AffineTransform placement = KRRLineEndPlacementTransform(*arrow, points.headPoint, points.headAngle,
                                                                       c.width);
        expectNearPoint(transformPoint(placement, {3, 6}), 100, 0);

        Ref<KRRBezierPath> cut = KRRLineEndCutPath(*path, points, c.width / 2);
        ASSERT_TRUE(cut);
        expectRunAlongX(*cut, 0, c.cutEndX);
    }

    // At width 6 the arrow is 24 long and 24 wide.
    Ref<BezierPath> path = lineEndSupportLine({0, 0}, {100, 0});
    KRRLineEndPoints points;
    KRRValidateLineEndPoints(*path, 6, KRRLineEnd::simpleArrow().get(), nullptr, points);
    const Rect arrow = KRRPlacedLineEndPath(*KRRLineEnd::simpleArrow(), points.headPoint, points.headAngle, 6)->bounds();
    EXPECT_NEAR(arrow.minX(), 76, 1e-3);
    EXPECT_NEAR(arrow.width(), 24, 1e-3);
    EXPECT_NEAR(arrow.minY(), -12, 1e-3);
    EXPECT_NEAR(arrow.height(), 24, 1e-3);
    const Rect bounds = KRRLineEndAlignmentBounds(KRRLineEnd::simpleArrow().get(), points.headPoint,
                                                  points.headAngle, 6);
    EXPECT_TRUE(KRRNearlyEqualRects(bounds, arrow));
}

TEST(KRRLineEndSupportTest, ArrowsLongerThanThePathCoverItWhole)
{
    Ref<BezierPath> path = lineEndSupportLine({0, 0}, {3, 0});
    KRRLineEndPoints points;
    KRRValidateLineEndPoints(*path, 1, KRRLineEnd::simpleArrow().get(), KRRLineEnd::simpleArrow().get(), points);
    EXPECT_EQ(points.tailCutSegment, 0);
    EXPECT_EQ(points.headCutSegment, 0);
    expectNearPoint(points.tailPoint, 6, 0);
    expectNearPoint(points.headPoint, -3, 0);
    EXPECT_NEAR(points.tailAngle, kLineEndHalfPi, 1e-5);
    EXPECT_NEAR(points.headAngle, -kLineEndHalfPi, 1e-5);
    Ref<KRRBezierPath> cut = KRRLineEndCutPath(*path, points, 0.5f);
    ASSERT_TRUE(cut);
    expectSegment(*cut, {5.5f, 0}, {-2.5f, 0});
    // The short stubs of older documents run the same way, a twentieth of a unit beyond.
    Ref<KRRBezierPath> stubs = KRRLineEndCutPath(*path, points, 0.05f);
    ASSERT_TRUE(stubs);
    expectSegment(*stubs, {5.95f, 0}, {-2.95f, 0});
}

TEST(KRRLineEndSupportTest, BothEndsCutAlongACurvedPath)
{
    // Tail and head both cut on a path of a line and a curve: the cut path keeps the curve between
    // the two cuts and starts and ends half a width beyond the line ends' points.
    Ref<BezierPath> path = KRRBezierPath::bezierPath();
    path->moveToPoint({0, 0});
    path->lineToPoint({50, 0});
    path->curveToPoint({100, 50}, {80, 0}, {100, 20});
    Ref<KRRLineEnd> circle = KRRLineEnd::filledCircle();
    KRRLineEndPoints points;
    KRRValidateLineEndPoints(*path, 2, KRRLineEnd::openArrow().get(), circle.get(), points);
    // The tail: a filled circle at 1.6 × 5 = 8 units along the first line.
    EXPECT_EQ(points.tailCutSegment, 1);
    expectNearPoint(points.tailPoint, 8, 0);
    EXPECT_NEAR(points.tailAngle, kLineEndHalfPi, 1e-4);
    // The head: an open arrow 1.6 × 5.75 = 9.2 units back from (100, 50) on the curve.
    EXPECT_EQ(points.headCutSegment, 2);
    EXPECT_GT(points.headCutT, 0.5f);
    EXPECT_LT(points.headCutT, 1);
    EXPECT_NEAR(KRRDistance(points.headPoint, {100, 50}), 9.2f, 1e-3);

    Ref<KRRBezierPath> cut = KRRLineEndCutPath(*path, points, 1);
    ASSERT_TRUE(cut);
    ASSERT_EQ(cut->elementCount(), 5u);
    const BezierPath::ElementType expected[] = {BezierPath::ElementType::MoveTo, BezierPath::ElementType::LineTo,
                                                BezierPath::ElementType::LineTo, BezierPath::ElementType::CurveTo,
                                                BezierPath::ElementType::LineTo};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(cut->elementAtIndex(i).type, expected[i]) << i;
    expectNearPoint(cut->elementAtIndex(0).points[0], 7, 0);
    expectNearPoint(cut->elementAtIndex(1).points[0], 8, 0);
    expectNearPoint(cut->elementAtIndex(2).points[0], 50, 0);
    // The curve's piece ends on the head's point; the last line goes 1 unit on toward the end.
    expectNearPoint(cut->elementAtIndex(3).points[2], points.headPoint.x, points.headPoint.y, 2e-3f);
    EXPECT_NEAR(KRRDistance(cut->elementAtIndex(4).points[0], points.headPoint), 1, 1e-4);
    EXPECT_LT(KRRDistance(cut->elementAtIndex(4).points[0], {100, 50}), 9.2f);
}

TEST(KRRLineEndSupportTest, OnlyOpenPathsWithLineEndsAreCut)
{
    Ref<BezierPath> triangle = KRRBezierPath::bezierPath();
    triangle->moveToPoint({0, 0});
    triangle->lineToPoint({100, 0});
    triangle->lineToPoint({50, 50});
    triangle->closePath();
    KRRLineEndPoints points;
    KRRValidateLineEndPoints(*triangle, 1, KRRLineEnd::simpleArrow().get(), nullptr, points);
    EXPECT_FALSE(KRRLineEndCutPath(*triangle, points, 0.5f));

    Ref<BezierPath> line = lineEndSupportLine({0, 0}, {100, 0});
    KRRLineEndPoints none;
    KRRValidateLineEndPoints(*line, 1, nullptr, nullptr, none);
    EXPECT_EQ(none.headCutSegment, -1);
    EXPECT_EQ(none.tailCutSegment, -1);
    expectNearPoint(none.headPoint, 100, 0);
    EXPECT_FALSE(KRRLineEndCutPath(*line, none, 0.5f));

    // Only the head cut: the path keeps its start and is cut at the end.
    KRRLineEndPoints head;
    KRRValidateLineEndPoints(*line, 2, KRRLineEnd::line().get(), nullptr, head);
    expectNearPoint(head.headPoint, 100 - 1.55f * 1.6f, 0);
    Ref<KRRBezierPath> cut = KRRLineEndCutPath(*line, head, 1);
    ASSERT_TRUE(cut);
    expectRunAlongX(*cut, 0, 100 - 1.55f * 1.6f + 1);
}

TEST(KRRLineEndSupportTest, AFarEndOnTheNearEndLeavesThePointFinite)
{
    // The path returns to its start, so neither end gives the other a direction.
    Ref<BezierPath> loop = KRRBezierPath::bezierPath();
    loop->moveToPoint({10, 10});
    loop->lineToPoint({12, 10});
    loop->lineToPoint({10, 10});
    KRRLineEndPoints points;
    KRRValidateLineEndPoints(*loop, 1, KRRLineEnd::simpleArrow().get(), KRRLineEnd::simpleArrow().get(), points);
    expectNearPoint(points.tailPoint, 10, 10);
    expectNearPoint(points.headPoint, 10, 10);
    EXPECT_TRUE(std::isfinite(points.tailAngle));
    EXPECT_TRUE(std::isfinite(points.headAngle));

    Ref<BezierPath> dot = KRRBezierPath::bezierPath();
    dot->moveToPoint({4, 4});
    KRRValidateLineEndPoints(*dot, 3, KRRLineEnd::openCircle().get(), nullptr, points);
    expectNearPoint(points.headPoint, 4, 4);
    const Rect bounds = KRRLineEndAlignmentBounds(KRRLineEnd::openCircle().get(), points.headPoint, points.headAngle, 3);
    EXPECT_TRUE(KRRRectIsFinite(bounds));
}

TEST(KRRLineEndSupportTest, AlignmentBoundsOfStrokedLineEnds)
{
    // Pointing up the y axis (angle 0), at the origin, width 2 (scale 1.6).
    const Point origin{0, 0};
    EXPECT_EQ(KRRLineEndAlignmentBounds(nullptr, origin, 0, 2), Rect::zero());

    // The open arrow's box grows by half the width all round.
    const Rect arrow = KRRLineEndAlignmentBounds(KRRLineEnd::openArrow().get(), origin, 0, 2);
    EXPECT_NEAR(arrow.minX(), -3 * 1.6f - 1, 1e-4);
    EXPECT_NEAR(arrow.maxX(), 3 * 1.6f + 1, 1e-4);
    EXPECT_NEAR(arrow.minY(), -1, 1e-4);
    EXPECT_NEAR(arrow.maxY(), 5 * 1.6f + 1, 1e-4);

    // Other stroked line ends measure their stroked outline: the open square's mitred corners
    // reach a half width beyond its 4 × 1.6 sides.
    const Rect square = KRRLineEndAlignmentBounds(KRRLineEnd::openSquare().get(), origin, 0, 2);
    EXPECT_NEAR(square.width(), 4 * 1.6f + 2, 1e-3);
    EXPECT_NEAR(square.minY(), 0.8f * 1.6f - 1, 1e-3);

    // A filled line end is its placed outline's box, turned with the angle.
    const Rect turned = KRRLineEndAlignmentBounds(KRRLineEnd::simpleArrow().get(), origin, kLineEndHalfPi, 1);
    EXPECT_NEAR(turned.minX(), -6, 1e-4);
    EXPECT_NEAR(turned.maxX(), 0, 1e-4);
    EXPECT_NEAR(turned.minY(), -3, 1e-4);
    EXPECT_NEAR(turned.maxY(), 3, 1e-4);
}

TEST(KRRLineEndSupportTest, RenderingFillsOrStrokesInTheCurrentColour)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        CurrentGraphicsContextScope scope(context.get(), false);
        KRRSetColor(*Color::calibratedRGB(1, 0, 0, 1));
        // A filled arrow pointing right with its base at x = 10; an open square above it.
        KRRRenderLineEnd(KRRLineEnd::simpleArrow().get(), {10, 10}, -kLineEndHalfPi, 2);
        KRRRenderLineEnd(KRRLineEnd::openSquare().get(), {20, 25}, 0, 1);
        KRRRenderLineEnd(nullptr, {0, 0}, 0, 1);
    }
    // y up: user y = 10 is pixel row 29.
    auto alphaAt = [&](float x, float y) { return qAlpha(image.pixel(int(x), image.height() - 1 - int(y))); };
    EXPECT_EQ(alphaAt(12, 10), 255);
    EXPECT_EQ(qRed(image.pixel(12, 29)), 255);
    EXPECT_EQ(alphaAt(8, 10), 0);
    // Open: the square's outline is painted, its inside is not.
    EXPECT_GT(alphaAt(20, 25 + 0.8f + 4), 100);
    EXPECT_EQ(alphaAt(20, 25 + 0.8f + 2), 0);
}
