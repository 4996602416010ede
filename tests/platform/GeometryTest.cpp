#include "AffineTransform.h"
#include "Geometry.h"
#include "GeometryQt.h"
#include "Range.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

static_assert(Rect::makeXYWH(1, 2, 3, 4).maxX() == 4);
static_assert(Rect::makeXYWH(0, 0, 0, 5).isEmpty());
static_assert(Rect::makeXYWH(0, 0, -1, 5).isEmpty());

TEST(GeometryTest, RectFunctionsTreatEmptyAndNegativeSizes)
{
    const float nan = std::nanf("");
    struct Case {
        const char* name;
        Rect a;
        Rect b;
        Rect unite;
        Rect intersect;
    };
    const Case cases[] = {
        {"overlap", Rect::makeXYWH(0, 0, 10, 10), Rect::makeXYWH(5, 5, 10, 10), Rect::makeXYWH(0, 0, 15, 15),
            Rect::makeXYWH(5, 5, 5, 5)},
        {"touching edges", Rect::makeXYWH(0, 0, 10, 10), Rect::makeXYWH(10, 0, 5, 5), Rect::makeXYWH(0, 0, 15, 10),
            Rect::zero()},
        {"empty side ignored", Rect::makeXYWH(-5, -5, 0, 3), Rect::makeXYWH(1, 1, 2, 2), Rect::makeXYWH(1, 1, 2, 2),
            Rect::zero()},
        {"negative width is empty", Rect::makeXYWH(0, 0, -10, 10), Rect::makeXYWH(-5, 0, 2, 2),
            Rect::makeXYWH(-5, 0, 2, 2), Rect::zero()},
        {"both empty", Rect::makeXYWH(3, 3, 0, 0), Rect::makeXYWH(4, 4, nan, 1), Rect::zero(), Rect::zero()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unionRect(c.a, c.b), c.unite);
        EXPECT_EQ(unionRect(c.b, c.a), c.unite);
        EXPECT_EQ(intersectionRect(c.a, c.b), c.intersect);
        EXPECT_EQ(intersectsRect(c.a, c.b), !c.intersect.isEmpty());
    }
}

TEST(GeometryTest, ContainmentIncludesMinimumEdgesOnly)
{
    const Rect r = Rect::makeXYWH(0, 0, 10, 10);
    struct Case {
        Point p;
        bool inside;
        bool insideFlipped;
    };
    const Case cases[] = {
        {{0, 0}, true, false},
        {{10, 5}, false, false},
        {{5, 10}, false, true},
        {{9.99f, 9.99f}, true, true},
        {{std::nanf(""), 1}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y);
        EXPECT_EQ(pointInRect(c.p, r), c.inside);
        EXPECT_EQ(mouseInRect(c.p, r, true), c.insideFlipped);
    }
    EXPECT_FALSE(pointInRect({0, 0}, Rect::makeXYWH(0, 0, 0, 10)));
    EXPECT_TRUE(containsRect(r, r));
    EXPECT_FALSE(containsRect(r, Rect::makeXYWH(1, 1, 0, 0)));
    EXPECT_FALSE(containsRect(r, Rect::makeXYWH(5, 5, 6, 1)));
}

TEST(GeometryTest, InsetOffsetIntegralAndDivide)
{
    EXPECT_EQ(insetRect(Rect::makeXYWH(0, 0, 10, 4), 3, 3), Rect::makeXYWH(3, 3, 4, -2)); // not clamped
    EXPECT_EQ(offsetRect(Rect::makeXYWH(1, 1, 2, 2), -1, 0.5f), Rect::makeXYWH(0, 1.5f, 2, 2));
    EXPECT_EQ(integralRect(Rect::makeXYWH(0.5f, -0.5f, 1, 1.2f)), Rect::makeXYWH(0, -1, 2, 2));
    EXPECT_EQ(integralRect(Rect::makeXYWH(0.5f, 0.5f, 0, 3)), Rect::zero());
    Rect slice, remainder;
    divideRect(Rect::makeXYWH(0, 0, 10, 4), &slice, &remainder, 3, RectEdge::MaxX);
    EXPECT_EQ(slice, Rect::makeXYWH(7, 0, 3, 4));
    EXPECT_EQ(remainder, Rect::makeXYWH(0, 0, 7, 4));
    divideRect(Rect::makeXYWH(0, 0, 10, 4), &slice, &remainder, 30, RectEdge::MinY);
    EXPECT_EQ(slice, Rect::makeXYWH(0, 0, 10, 4));
    EXPECT_EQ(remainder, Rect::makeXYWH(0, 4, 10, 0));
}

TEST(GeometryTest, RangeFunctions)
{
    struct Case {
        Range a;
        Range b;
        Range intersection;
        Range unite;
    };
    const Case cases[] = {
        {{0, 5}, {3, 5}, {3, 2}, {0, 8}},
        {{0, 5}, {5, 5}, {5, 0}, {0, 10}},
        {{0, 5}, {6, 5}, {0, 0}, {0, 11}},
        {{5, 0}, {10, 2}, {0, 0}, {5, 7}},
        {{3, 0}, {0, 10}, {3, 0}, {0, 10}},
        {{0xFFFFFFF0u, 0x20}, {0xFFFFFFF8u, 4}, {0xFFFFFFF8u, 4}, {0xFFFFFFF0u, 0x20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.location << "," << c.a.length);
        EXPECT_EQ(intersectionRange(c.a, c.b), c.intersection);
        EXPECT_EQ(unionRange(c.a, c.b), c.unite);
    }
    EXPECT_TRUE(locationInRange(4, {0, 5}));
    EXPECT_FALSE(locationInRange(5, {0, 5}));
    EXPECT_FALSE(locationInRange(0, {0, 0}));
    EXPECT_EQ(maxRange({3, 4}), 7u);
}

TEST(GeometryTest, TransformsConcatenateInOrderAndInvert)
{
    const AffineTransform scale = AffineTransform::scale(2, 3);
    const AffineTransform move = AffineTransform::translation(10, 20);
    EXPECT_EQ(transformPoint(concat(scale, move), {1, 1}), (Point{12, 23})); // scale first
    EXPECT_EQ(transformPoint(concat(move, scale), {1, 1}), (Point{22, 63}));
    EXPECT_EQ(transformSize(concat(scale, move), {1, 1}), (Size{2, 3}));     // no translation
    const AffineTransform turn = AffineTransform::rotationDegrees(90);
    const Point turned = transformPoint(turn, {1, 0});
    EXPECT_NEAR(turned.x, 0, 1e-6);
    EXPECT_FLOAT_EQ(turned.y, 1);
    const Rect box = transformRect(turn, Rect::makeXYWH(0, 0, 2, 1));
    EXPECT_NEAR(box.minX(), -1, 1e-6);
    EXPECT_NEAR(box.width(), 1, 1e-6);
    EXPECT_NEAR(box.height(), 2, 1e-6);

    const std::optional<AffineTransform> inverse = invert(concat(scale, move));
    ASSERT_TRUE(inverse);
    EXPECT_EQ(transformPoint(*inverse, {12, 23}), (Point{1, 1}));
    EXPECT_FALSE(invert(AffineTransform::scale(0, 1)));
}

TEST(GeometryTest, QtConversionsKeepValuesAndNegativeSizes)
{
    const Rect r = Rect::makeXYWH(0.1f, 2, -3, 4);
    const QRectF q = toQRectF(r);
    EXPECT_EQ(q.x(), double(0.1f));
    EXPECT_EQ(q.width(), -3.0);
    EXPECT_EQ(toRect(q), r);
}

} // namespace
