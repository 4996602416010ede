#include "KRRUtility.h"

#include "AffineTransformObject.h"
#include "GraphicsContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

std::string show(Rect r)
{
    return "(" + std::to_string(r.minX()) + ", " + std::to_string(r.minY()) + ", " + std::to_string(r.width()) + ", "
        + std::to_string(r.height()) + ")";
}

} // namespace

TEST(KRRUtilityTest, RoundSendsHalvesTowardPlusInfinity)
{
    const struct {
        float in, out;
    } cases[] = {{0.5f, 1}, {-0.5f, -0.0f}, {1.5f, 2}, {-1.5f, -1}, {1.49f, 1}, {-1.51f, -2},
                 {2.5f, 3}, {-2.5f, -2},    {-2.6f, -3}, {2.4f, 2}, {-0.4f, -0.0f}, {16777215.0f, 16777215.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const float r = KRRRound(c.in);
        EXPECT_EQ(r, c.out);
        EXPECT_EQ(std::signbit(r), std::signbit(c.out));
    }
    EXPECT_TRUE(std::isnan(KRRRound(kNaN)));
}

TEST(KRRUtilityTest, FractionalPartKeepsTheSign)
{
    EXPECT_FLOAT_EQ(KRRFractionalPart(2.25f), 0.25f);
    EXPECT_FLOAT_EQ(KRRFractionalPart(-2.25f), -0.25f);
    EXPECT_EQ(KRRFractionalPart(3), 0.0f);
    EXPECT_TRUE(std::signbit(KRRFractionalPart(0)));
}

TEST(KRRUtilityTest, IntegralRectRoundsEachValueOnItsOwn)
{
    EXPECT_EQ(KRRIntegralRect(Rect::makeXYWH(0.5f, 0.5f, 10.4f, 10.6f)), Rect::makeXYWH(1, 1, 10, 11));
    EXPECT_EQ(KRRIntegralRect(Rect::makeXYWH(-0.5f, 2.5f, -3.5f, 0.2f)), Rect::makeXYWH(-0.0f, 3, -3, 0));
    EXPECT_EQ(KRRIntegralRectFor50PercentCoverage(Rect::makeXYWH(0.5f, 0.4f, 1.0f, 1.2f)), Rect::makeXYWH(1, 0, 1, 2));
    EXPECT_EQ(KRRRoundedMidX(Rect::makeXYWH(0, 0, 3, 1)), 2.0f);
    EXPECT_EQ(KRRCeilSize({1.1f, -1.5f}), (Size{2, -1}));
    EXPECT_EQ(KRRClamp(5, 10, 0), 10.0f);
    EXPECT_EQ(KRRClamp(-1, 0, 1), 0.0f);
}

TEST(KRRUtilityTest, NearlyEqualIsStrictlyBelowTheDoubleHundredth)
{
    EXPECT_TRUE(KRRNearlyEqualPoints({0, 0}, {0.009f, -0.009f}));
    EXPECT_FALSE(KRRNearlyEqualPoints({0, 0}, {0.02f, 0}));
    // The float 0.01 lies just below the double 0.01.
    EXPECT_TRUE(KRRNearlyEqualPoints({0, 0}, {0.01f, 0}));
    EXPECT_FALSE(KRRNearlyEqualPoints({0, 0}, {kNaN, 0}));
    EXPECT_TRUE(KRRNearlyEqualSizes({1, 1}, {1.005f, 0.995f}));
    EXPECT_FALSE(KRRNearlyEqualRects(Rect::makeXYWH(0, 0, 1, 1), Rect::makeXYWH(0, 0, 1, 1.02f)));
    EXPECT_TRUE(KRRNearlyCollinearPoints({0, 0}, {1, 1}, {2, 2.004f}));
}

TEST(KRRUtilityTest, NearlyContainsGrowsTheOuterRectAndRefusesEmptyInnerRects)
{
    EXPECT_TRUE(KRRNearlyContainsRect(Rect::makeXYWH(0, 0, 10, 10), Rect::makeXYWH(-0.005f, 0, 10.01f, 10)));
    EXPECT_FALSE(KRRNearlyContainsRect(Rect::makeXYWH(0, 0, 10, 10), Rect::makeXYWH(-0.02f, 0, 5, 5)));
    EXPECT_FALSE(KRRNearlyContainsRect(Rect::makeXYWH(0, 0, 10, 10), Rect::makeXYWH(1, 1, 0, 5)));
}

TEST(KRRUtilityTest, UnionKeepsLineShapedRects)
{
    const struct {
        Rect a, b, expected;
    } cases[] = {
        {Rect::makeXYWH(0, 0, 0, 10), Rect::makeXYWH(5, 5, 0, 0), Rect::makeXYWH(0, 0, 0, 10)},
        {Rect::zero(), Rect::zero(), Rect::zero()},
        {Rect::makeXYWH(0, 0, 0, 10), Rect::makeXYWH(5, 2, 3, 0), Rect::makeXYWH(0, 0, 8, 10)},
        {Rect::makeXYWH(3, 3, -1, -1), Rect::makeXYWH(1, 1, 1, 1), Rect::makeXYWH(1, 1, 1, 1)},
        {Rect::makeXYWH(1, 1, 1, 1), Rect::makeXYWH(9, 9, -2, -2), Rect::makeXYWH(1, 1, 1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(show(c.a) + " u " + show(c.b));
        EXPECT_EQ(KRRUnionRect(c.a, c.b), c.expected);
    }
    // A NaN side is not empty, so it spoils the union rather than being dropped.
    EXPECT_TRUE(std::isnan(KRRUnionRect(Rect::makeXYWH(0, 0, kNaN, 0), Rect::makeXYWH(1, 1, 1, 1)).width()));
}

TEST(KRRUtilityTest, FlipRectMeasuresFromTheContainersFarEdge)
{
    EXPECT_EQ(KRRFlipRect(Rect::makeXYWH(10, 20, 5, 5), Rect::makeXYWH(0, 0, 100, 100)), Rect::makeXYWH(10, 75, 5, 5));
    EXPECT_EQ(KRRFlipRect(Rect::makeXYWH(10, 20, 5, 5), Rect::makeXYWH(0, 50, 100, 100)),
              Rect::makeXYWH(10, 125, 5, 5));
    EXPECT_FALSE(KRRRectIsFinite(Rect::makeXYWH(0, kNaN, 1, 1)));
    EXPECT_FALSE(KRRRectIsFinite(Rect::makeXYWH(0, 0, std::numeric_limits<float>::infinity(), 1)));
    EXPECT_TRUE(KRRRectIsFinite(Rect::makeXYWH(0, 0, -1, 1)));
}

TEST(KRRUtilityTest, PointsAndRectsFromPoints)
{
    EXPECT_EQ(KRRRectWithPoints({5, 1}, {2, 4}), Rect::makeXYWH(2, 1, 3, 3));
    EXPECT_EQ(KRRGrowRectToPoint(Rect::makeXYWH(5, 5, 0, 0), {2, 8}), Rect::makeXYWH(2, 5, 3, 3));
    EXPECT_EQ(KRRAveragePoints({0, 0}, {3, 5}), (Point{1.5f, 2.5f}));
    EXPECT_EQ(KRRCenterOfRect(Rect::makeXYWH(1, 1, 4, -2)), (Point{3, 0}));
    EXPECT_EQ(KRRCenterRectOverRect(Rect::makeXYWH(0, 0, 2, 2), Rect::makeXYWH(10, 10, 10, 4)),
              Rect::makeXYWH(14, 11, 2, 2));
    EXPECT_EQ(KRRMultiplyRectScalar(Rect::makeXYWH(1, 2, 3, 4), 2), Rect::makeXYWH(2, 4, 6, 8));
    EXPECT_EQ(KRRCrossPoints({1, 0}, {0, 1}), -1.0f);
    EXPECT_EQ(KRRRotatePoint90Degrees({1, 2}, true), (Point{-2, 1}));
    EXPECT_EQ(KRRRotatePoint90Degrees({1, 2}, false), (Point{2, -1}));
    EXPECT_FLOAT_EQ(KRRDistance({0, 0}, {3, 4}), 5);
    EXPECT_TRUE(std::isnan(KRRNormalizePoint({0, 0}).x));
}

TEST(KRRUtilityTest, RectQueriesTreatEdgesAsThePartSays)
{
    EXPECT_FALSE(KRRIntersectsRect(Rect::makeXYWH(0, 0, 10, 10), Rect::makeXYWH(10, 0, 5, 5)));
    EXPECT_TRUE(KRRIntersectsRect(Rect::makeXYWH(0, 0, 10, 10), Rect::makeXYWH(5, 5, 0, 1)));
    EXPECT_TRUE(KRRPointInRectInclusive({10, 10}, Rect::makeXYWH(0, 0, 10, 10)));
    EXPECT_FALSE(KRRPointInRectInclusive({kNaN, 1}, Rect::makeXYWH(0, 0, 10, 10)));
    EXPECT_FLOAT_EQ(KRRDistanceToRect({13, 14}, Rect::makeXYWH(0, 0, 10, 10)), 5);
    EXPECT_FLOAT_EQ(KRRDistanceToRect({5, -3}, Rect::makeXYWH(0, 0, 10, 10)), 3);
    EXPECT_FLOAT_EQ(KRRDistanceToRect({12, 5}, Rect::makeXYWH(0, 0, 10, 10)), 2);
    EXPECT_EQ(KRRDistanceToRect({10, 0}, Rect::makeXYWH(0, 0, 10, 10)), 0.0f);
}

TEST(KRRUtilityTest, SegmentsMeetRectsByRegionCodes)
{
    const Rect r = Rect::makeXYWH(0, 0, 10, 10);
    EXPECT_EQ(_compute_outcode({5, 5}, r), 0);
    EXPECT_EQ(_compute_outcode({11, 11}, r), 5);
    EXPECT_EQ(_compute_outcode({-1, -1}, r), 10);
    EXPECT_FALSE(KRRLineIntersectsRect({9, 12}, {12, 9}, r)); // passes outside the corner
    EXPECT_TRUE(KRRLineIntersectsRect({-5, 5}, {15, 5}, r));  // crosses from side to side
    EXPECT_TRUE(KRRLineIntersectsRect({5, 5}, {50, 50}, r));
    EXPECT_FALSE(KRRLineIntersectsRect({-5, -1}, {15, -1}, r));
}

TEST(KRRUtilityTest, AnglesNormaliseToPositiveZero)
{
    const struct {
        float in, out;
    } degrees[] = {{-90, 270}, {720, 0}, {-360, 0}, {359.5f, 359.5f}, {-0.0f, 0}};
    for (const auto& c : degrees) {
        SCOPED_TRACE(c.in);
        const float r = KRRNormalizeAngleInDegrees(c.in);
        EXPECT_EQ(r, c.out);
        EXPECT_FALSE(std::signbit(r));
    }
    EXPECT_NEAR(KRRNormalizeAngleInRadians(float(-M_PI / 2)), 3 * M_PI / 2, 1e-6);
    EXPECT_FALSE(std::signbit(KRRNormalizeAngleInRadians(-0.0f)));
    EXPECT_EQ(KRRNormalizeAngleInRadians(0), 0.0f);
    Point p;
    KRROriginRotate(2, float(M_PI / 2), &p);
    EXPECT_NEAR(p.x, 0, 1e-6);
    EXPECT_FLOAT_EQ(p.y, 2);
    EXPECT_FLOAT_EQ(KRRAngleFromDelta({0, -1}), float(-M_PI / 2));
}

TEST(KRRUtilityTest, ShiftConstraintSnapsToFortyFiveDegrees)
{
    const struct {
        Point in, out;
    } cases[] = {{{10, 3}, {10.440307f, 0}}, {{10, 6}, {8.246211f, 8.246211f}}, {{-5, 0}, {-5, 0}}, {{0, -4}, {0, -4}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.x);
        const Point r = KRRShiftConstrainDelta(c.in);
        EXPECT_NEAR(r.x, c.out.x, 1e-4);
        EXPECT_NEAR(r.y, c.out.y, 1e-4);
    }
}

TEST(KRRUtilityTest, SizesScaleWithinAndToRatios)
{
    EXPECT_EQ(KRRScaleSizeWithinSize({200, 100}, {50, 50}), (Size{50, 25}));
    EXPECT_EQ(KRRScaleSizeWithinSize({100, 200}, {50, 50}), (Size{25, 50}));
    EXPECT_EQ(KRRScaleSizeWithinSize({10, 10}, {50, 50}), (Size{50, 50}));
    const Size r = KRRSizeWithAspectRatio({4, 10}, {4, 3});
    EXPECT_NEAR(r.width, 13.333333f, 1e-4);
    EXPECT_EQ(r.height, 10.0f);
    EXPECT_EQ(KRRSizeWithAspectRatio({4, 10}, {0, 3}), (Size{4, 10}));
    EXPECT_EQ(KRRSizeWithAspectRatio({4, 10}, {std::numeric_limits<float>::max(), 3}), (Size{4, 10}));
    EXPECT_EQ(KRRSizeWithAspectRatio({30, 10}, {4, 2}), (Size{30, 15}));
}

TEST(KRRUtilityTest, CanvasCornersNameTheVisualUpperLeft)
{
    const Rect rect = Rect::makeXYWH(0, 0, 10, 20);
    Point ul, ll, lr, ur;
    EXPECT_EQ(KRRGetCanvasSpaceCorners(rect, AffineTransform::identity(), &ul, &ll, &lr, &ur), 0);
    EXPECT_EQ(ul, (Point{0, 0}));
    EXPECT_EQ(ll, (Point{0, 20}));
    EXPECT_EQ(lr, (Point{10, 20}));
    EXPECT_EQ(ur, (Point{10, 0}));

    EXPECT_EQ(KRRGetCanvasSpaceCorners(rect, AffineTransform::scale(-1, 1), &ul, &ll, &lr, &ur), 3);
    EXPECT_EQ(ul, (Point{-10, 0}));
    EXPECT_EQ(ll, (Point{-10, 20}));
    EXPECT_EQ(lr, (Point{0, 20}));
    EXPECT_EQ(ur, (Point{0, 0}));

    EXPECT_EQ(KRRGetCanvasSpaceCorners(rect, AffineTransform::rotationDegrees(180), &ul, &ll, &lr, &ur), 2);
    EXPECT_NEAR(ul.x, -10, 1e-5);
    EXPECT_NEAR(ul.y, -20, 1e-5);
}

TEST(KRRUtilityTest, TransformsFlipAndPrint)
{
    Ref<AffineTransformObject> mirror = AffineTransformObject::make(AffineTransform::scale(1, -1));
    EXPECT_TRUE(KRRIsFlipped(*mirror));
    EXPECT_FALSE(KRRIsFlipped(*AffineTransformObject::make(AffineTransform::rotationDegrees(180))));
    EXPECT_TRUE(KRRIsFlipped(*AffineTransformObject::make(AffineTransform{0, 1, 1, 0, 0, 0})));
    EXPECT_EQ(KRRStringFromTransform(*AffineTransformObject::make(AffineTransform{1, 0, 0, 2, 3.5f, -4})),
              QStringLiteral("{1.000000, 0.000000, 0.000000, 2.000000, 3.500000, -4.000000}"));
    const float r = KRRRandom();
    EXPECT_GE(r, 0.0f);
    EXPECT_LT(r, 1.0f);
}

TEST(KRRUtilityTest, ContextRectConversionKeepsTheSizeSign)
{
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
    context->translateCTM(0, 10);
    context->scaleCTM(1, -1);
    const Rect device = KRRContextConvertRectToDeviceSpace(*context, Rect::makeXYWH(1, 2, 3, 4));
    EXPECT_EQ(device, Rect::makeXYWH(1, 8, 3, -4));
    EXPECT_EQ(KRRContextConvertRectToUserSpace(*context, device), Rect::makeXYWH(1, 2, 3, 4));
    EXPECT_EQ(KRRContextConvertSizeToDeviceSpace(*context, {2, 2}), (Size{2, -2}));
    EXPECT_EQ(KRRContextConvertPointToUserSpace(*context, {0, 10}), (Point{0, 0}));
}
