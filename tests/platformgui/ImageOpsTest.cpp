#include "ImageOps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(ImageOpsTest, TentConvolutionSpreadsAnImpulseAsATriangle)
{
    std::vector<std::uint8_t> in(7, 0), out(7, 0);
    in[3] = 160;
    PlanarBuffer8 source{in.data(), 7, 1, 7};
    PlanarBuffer8 destination{out.data(), 7, 1, 7};
    // Weights 1, 2, 3, 2, 1 over 9.
    ASSERT_TRUE(ImageOps::tentConvolvePlanar8(source, destination, 1, 5, ImageOps::Edge::Background));
    const std::uint8_t expected[7] = {0, 18, 36, 53, 36, 18, 0};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(out[std::size_t(i)], expected[i]) << i;
}

TEST(ImageOpsTest, EdgesExtendOrReadTheBackground)
{
    std::vector<std::uint8_t> in(3, 90), out(3, 0);
    PlanarBuffer8 source{in.data(), 3, 1, 3};
    PlanarBuffer8 destination{out.data(), 3, 1, 3};
    ASSERT_TRUE(ImageOps::tentConvolvePlanar8(source, destination, 1, 3, ImageOps::Edge::Extend));
    EXPECT_EQ(out[0], 90);
    ASSERT_TRUE(ImageOps::tentConvolvePlanar8(source, destination, 1, 3, ImageOps::Edge::Background, 0));
    EXPECT_EQ(out[0], 68); // (0 + 2·90 + 90) / 4, rounded
    EXPECT_FALSE(ImageOps::tentConvolvePlanar8(source, PlanarBuffer8{out.data(), 2, 1, 3}, 1, 3,
                                               ImageOps::Edge::Extend));
}

TEST(ImageOpsTest, TheShadowBlurScalesByTheOpacityOverTwoHundredFiftySix)
{
    std::vector<std::uint8_t> in(1, 255), out(1, 0);
    ASSERT_TRUE(ImageOps::tentBlurPlanar8WithOpacity({in.data(), 1, 1, 1}, {out.data(), 1, 1, 1}, 1, 1.0f));
    EXPECT_EQ(out[0], 254);
    ASSERT_TRUE(ImageOps::tentBlurPlanar8WithOpacity({in.data(), 1, 1, 1}, {out.data(), 1, 1, 1}, 1, 0.5f));
    EXPECT_EQ(out[0], 126);
}

TEST(ImageOpsTest, ReflectionAndPermutationWorkInPlace)
{
    std::uint32_t pixels[3] = {0x11223344, 0x55667788, 0x99AABBCC};
    ARGBBuffer8888 buffer{reinterpret_cast<std::uint8_t*>(pixels), 1, 3, 4};
    ASSERT_TRUE(ImageOps::verticalReflectARGB8888(buffer, buffer));
    EXPECT_EQ(pixels[0], 0x99AABBCCu);
    EXPECT_EQ(pixels[1], 0x55667788u);
    EXPECT_EQ(pixels[2], 0x11223344u);

    std::uint8_t bytes[4] = {1, 2, 3, 4};
    ARGBBuffer8888 one{bytes, 1, 1, 4};
    const std::uint8_t map[4] = {3, 2, 1, 0};
    ASSERT_TRUE(ImageOps::permuteChannelsARGB8888(one, one, map));
    EXPECT_EQ(bytes[0], 4);
    EXPECT_EQ(bytes[3], 1);
    const std::uint8_t bad[4] = {0, 1, 2, 4};
    EXPECT_FALSE(ImageOps::permuteChannelsARGB8888(one, one, bad));
}
