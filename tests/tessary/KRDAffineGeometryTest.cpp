#include "KRDAffineGeometry.h"

#include "Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

QString affineGeometryTestReason(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& exception) {
        return exception.reason();
    }
    return QString();
}

} // namespace

TEST(KRDAffineGeometryTest, DefaultIsAHundredSquareWithLockedSizes)
{
    const Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create();
    EXPECT_EQ(geometry->naturalSize(), Size::make(100, 100));
    EXPECT_EQ(geometry->size(), Size::make(100, 100));
    EXPECT_TRUE(geometry->sizesLocked());
    EXPECT_FALSE(geometry->aspectRatioLocked());
    EXPECT_EQ(geometry->position(), Point::make(0, 0));

    geometry->setSize(Size::make(30, 40));
    EXPECT_EQ(geometry->naturalSize(), Size::make(30, 40)) << "locked sizes follow each other";
    geometry->setNaturalSize(Size::make(5, 6));
    EXPECT_EQ(geometry->size(), Size::make(5, 6));
}

TEST(KRDAffineGeometryTest, UnlockedSizesAreIndependentAndTheCopyKeepsThem)
{
    const Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create(
        Size::make(200, 100), Size::make(100, 50), false, false, Point::make(3, 4), 30, true, false, 5, 6);
    ASSERT_TRUE(geometry);
    geometry->setNaturalSize(Size::make(400, 200));
    EXPECT_EQ(geometry->size(), Size::make(100, 50));
    const Ref<KRDAffineGeometry> copy = Ref<KRDAffineGeometry>::retain(static_cast<KRDAffineGeometry*>(geometry->copy().get()));
    EXPECT_NE(copy.get(), geometry.get());
    EXPECT_EQ(copy->naturalSize(), Size::make(400, 200));
    EXPECT_EQ(copy->size(), Size::make(100, 50));
    EXPECT_EQ(copy->position(), Point::make(3, 4));
    EXPECT_FLOAT_EQ(copy->angleInDegrees(), 30);
    EXPECT_TRUE(copy->horizontalFlip());
    EXPECT_FLOAT_EQ(copy->shearYAngle(), 6);
}

TEST(KRDAffineGeometryTest, RefusesInconsistentValues)
{
    EXPECT_FALSE(KRDAffineGeometry::create(Size::make(1, 1), Size::make(2, 2), true, false, Point(), 0, false, false));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create(
        Size::make(10, 10), Size::make(20, 20), false, false, Point(), 0, false, false);
    EXPECT_EQ(affineGeometryTestReason([&] { geometry->setSize(Size::make(-1, 5)); }),
        "Attempt to set the size of an KRDAffineGeometry object with a negative width or height.");
    EXPECT_EQ(affineGeometryTestReason([&] { geometry->setNaturalSize(Size::make(nan, 5)); }),
        "Attempt to set the natural size of an KRDAffineGeometry object with a width or height that is NaN.");
    EXPECT_EQ(affineGeometryTestReason([&] { geometry->setPosition(Point::make(0, nan)); }),
        "Attempt to set the position of an KRDAffineGeometry object with an x or y that is NaN.");
    EXPECT_EQ(affineGeometryTestReason([&] { geometry->setSizesLocked(true); }),
        "Attempt to lock sizes on an KRDAffineGeometry object whose naturalSize and size are not equal.");
    EXPECT_EQ(geometry->size(), Size::make(20, 20)) << "a refused value changes nothing";
    EXPECT_FALSE(geometry->sizesLocked());
}
