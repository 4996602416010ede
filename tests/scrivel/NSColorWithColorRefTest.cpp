#include "NSColorWithColorRef.h"

#include "Color.h"
#include "GraphicsColor.h"
#include "Null.h"

#include <gtest/gtest.h>

TEST(NSColorWithColorRefTest, OnlyRGBDrawingColoursBecomeInterfaceColours)
{
    Ref<Object> rgb = NSColorWithColorRef(GraphicsColor::makeRGB(0.25f, 0.5f, 0.75f, 0.5f).get());
    const Color* colour = objectCast<const Color>(rgb.get());
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->space(), Color::Space::CalibratedRGB);
    EXPECT_EQ(colour->components(), (std::vector<float>{0.25f, 0.5f, 0.75f, 0.5f}));

    Ref<GraphicsColor> grey = GraphicsColor::make(GraphicsColorSpace::genericGray(), {0.5f, 1});
    ASSERT_TRUE(grey);
    EXPECT_EQ(NSColorWithColorRef(grey.get()).get(), Null::null());
    EXPECT_EQ(NSColorWithColorRef(nullptr).get(), Null::null());
}
