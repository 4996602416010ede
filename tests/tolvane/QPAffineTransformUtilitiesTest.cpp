#include "QPAffineTransformUtilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(QPAffineTransformUtilitiesTest, TransformRecords)
{
    struct Case {
        const char* name;
        AffineTransform transform;
        double scaleX, scaleY, rotation;
        bool flipped;
    };
    const Case cases[] = {
        {"identity", AffineTransform::identity(), 1, 1, 0, false},
        {"quarter turn", AffineTransform::rotationDegrees(90), 1, 1, 90, false},
        {"vertical flip (1, 0, 0, -1)", {1, 0, 0, -1, 0, 0}, 1, 1, 180, true},
        {"(0, 1, 1, 0)", {0, 1, 1, 0, 0, 0}, 1, 1, 90, true},
        {"horizontal flip (-1, 0, 0, 1)", {-1, 0, 0, 1, 0, 0}, 1, 1, 0, true},
        {"scaled (2, 0, 0, 3)", {2, 0, 0, 3, 5, 6}, 2, 3, 0, false},
        {"half turn (-1, 0, 0, -1)", {-1, 0, 0, -1, 0, 0}, 1, 1, 180, false},
        {"30 degrees, scaled by 2", concat(AffineTransform::rotationDegrees(30), AffineTransform::scale(2, 2)), 2, 2,
         30, false},
        {"near-axis 0.0005 snaps to the axis", {1, 0.0005f, -0.0005f, 1, 0, 0}, 1, 1, 0, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const QPTransformRecord record = ttTransformStruct(row.transform);
        EXPECT_NEAR(record.scaleX, row.scaleX, 1e-6);
        EXPECT_NEAR(record.scaleY, row.scaleY, 1e-6);
        EXPECT_NEAR(record.rotation, row.rotation, 1e-4);
        EXPECT_EQ(record.flipped, row.flipped);
        EXPECT_EQ(record.reserved, 0);
    }
}

TEST(QPAffineTransformUtilitiesTest, ScaleRatios)
{
    EXPECT_EQ(QPScaleRatio(0, 0), 1.0f);
    EXPECT_TRUE(std::isinf(QPScaleRatio(0, 5))) << "only (0, 0) gives 1";
    EXPECT_EQ(QPScaleRatio(4, 2), 0.5f);
    EXPECT_EQ(QPScaleFactorsBetweenRects(Rect::makeXYWH(0, 0, 0, 10), Rect::makeXYWH(5, 5, 0, 30)), Size::make(1, 3));
}

TEST(QPAffineTransformUtilitiesTest, MadeTransforms)
{
    struct Case {
        const char* name;
        Ref<AffineTransformObject> transform;
        Point in, out;
    };
    const Case cases[] = {
        {"rotation by 90", QPRotationTransform(90), {1, 0}, {0, 1}},
        {"new rotation by -90", QPCreateRotationTransform(-90), {1, 0}, {0, -1}},
        {"flip horizontally", QPFlipTransform(true, false), {2, 3}, {-2, 3}},
        {"flip both", QPFlipTransform(true, true), {2, 3}, {-2, -3}},
        {"translate, then scale",
         QPConcatenateTransforms(*AffineTransformObject::make(AffineTransform::translation(1, 0)),
                                 *AffineTransformObject::make(AffineTransform::scale(2, 2))),
         {1, 1}, {4, 2}},
        {"rectangle mapping: from's centre to to's centre",
         QPCreateRectMappingTransform(Rect::makeXYWH(0, 0, 10, 20), Rect::makeXYWH(100, 100, 20, 10)), {5, 10},
         {110, 105}},
        {"rectangle mapping: from's corner to to's corner",
         QPCreateRectMappingTransform(Rect::makeXYWH(0, 0, 10, 20), Rect::makeXYWH(100, 100, 20, 10)), {10, 20},
         {120, 110}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const Point out = row.transform->transformPoint(row.in);
        EXPECT_NEAR(out.x, row.out.x, 1e-5);
        EXPECT_NEAR(out.y, row.out.y, 1e-5);
    }

    // Appending keeps what the transform already did.
    Ref<AffineTransformObject> shifted = AffineTransformObject::make(AffineTransform::translation(-5, -5));
    QPAppendRectMappingTransform(*shifted, Rect::makeXYWH(0, 0, 2, 2), Rect::makeXYWH(0, 0, 4, 4));
    const Point out = shifted->transformPoint({6, 6});
    EXPECT_NEAR(out.x, 2, 1e-5);
    EXPECT_NEAR(out.y, 2, 1e-5);
}

TEST(QPAffineTransformUtilitiesTest, TransformedRectanglesAndRotatedSizes)
{
    const Ref<AffineTransformObject> transform =
        AffineTransformObject::make(concat(AffineTransform::scale(2, -1), AffineTransform::translation(10, 10)));
    // The origin moves with the translation; the size is a vector and comes out negative.
    EXPECT_EQ(QPTransformRect(Rect::makeXYWH(1, 2, 3, 4), *transform), Rect::makeXYWH(12, 8, 6, -4));

    struct Case {
        const char* name;
        Size size;
        float degrees;
        Size expected;
    };
    const Case cases[] = {
        {"no rotation", {4, 2}, 0, {4, 2}},
        {"quarter turn swaps the sides", {4, 2}, 90, {2, 4}},
        {"half turn", {4, 2}, 180, {4, 2}},
        {"45 degrees", {1, 1}, 45, {float(std::sqrt(2.0)), float(std::sqrt(2.0))}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const Size size = QPRotatedBoundingSize(row.size, row.degrees);
        EXPECT_NEAR(size.width, row.expected.width, 1e-5);
        EXPECT_NEAR(size.height, row.expected.height, 1e-5);
    }
}
