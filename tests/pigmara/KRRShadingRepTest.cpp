#include "KRRAngleGradient.h"
#include "KRRColorRGB64.h"
#include "KRRGradient.h"
#include "KRRShadingRep.h"
#include "KRRShadingRepCache.h"
#include "KRRTransformGradient.h"

#include "Color.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

Ref<KRRGradient> shadingRepTestGradient(float red, int type = KRRGradientTypeLinear)
{
    Ref<KRRGradient> gradient = KRRGradient::linearGradientWithStartColor(Color::calibratedRGB(red, 0.25f, 0.75f).get(),
                                                                          Color::black().get());
    gradient->setGradientType(type);
    return gradient;
}

double shadingRepColumnAverage(const KRRShadingRep& rep, int x, int channel)
{
    const int width = int(rep.imageSize().width), height = int(rep.imageSize().height);
    double sum = 0;
    for (int y = 0; y < height; ++y)
        sum += rep.data()[(std::size_t(y) * width + x) * 4 + channel];
    return sum / height;
}

} // namespace

TEST(KRRShadingRepTest, ABlackToWhiteRampIsDitheredWithoutSteps)
{
    Ref<KRRGradient> gradient = KRRGradient::linearGradientWithStartColor(Color::black().get(), Color::white().get());
    Ref<KRRShadingRep> rep = KRRShadingRep::make();
    rep->setGradient(gradient.get());
    rep->update();
    ASSERT_EQ(rep->imageSize(), (Size{512, 128}));
    ASSERT_EQ(rep->data().size(), 512u * 128u * 4u);
    EXPECT_EQ(shadingRepColumnAverage(*rep, 0, 1), 0) << "the first column is black";
    EXPECT_LT(gradient->colorRGB64AtFraction(511.0f / 512)->red(), 65535) << "the last column is short of white";
    EXPECT_GT(shadingRepColumnAverage(*rep, 511, 1), 253.5);
    for (int x = 1; x < 512; ++x)
        ASSERT_LE(std::abs(shadingRepColumnAverage(*rep, x, 1) - shadingRepColumnAverage(*rep, x - 1, 1)), 1.0) << x;
    EXPECT_FALSE(rep->imageRef().hasAlphaChannel()) << "an opaque gradient gives no alpha channel";
    EXPECT_EQ(rep->imageRef().width(), 512);
}

TEST(KRRShadingRepTest, TheErrorOfAPixelGoesToItsFourNeighbours)
{
    // 3 × 2 pixels, four channels: the red channel of pixel (1, 0) holds 0x12FF; each neighbour
    // lacks exactly its share of the error to reach 256, so no further error arises.
    const int width = 3, height = 2;
    std::vector<std::uint16_t> big(std::size_t(width) * height * 4, 0);
    auto red = [](int x, int y) { return (std::size_t(y) * 3 + x) * 4 + 1; };
    big[red(1, 0)] = 0x12FF;
    big[red(2, 0)] = 256 - 111;
    big[red(0, 1)] = 256 - 47;
    big[red(1, 1)] = 256 - 79;
    big[red(2, 1)] = 256 - 18;
    std::vector<std::uint8_t> out;
    KRRShadingRep::errorDither(big, out, width, height);
    EXPECT_EQ(out[red(1, 0)], 0x12);
    for (auto [x, y] : {std::pair{2, 0}, {0, 1}, {1, 1}, {2, 1}}) {
        EXPECT_EQ(big[red(x, y)], 256) << x << "," << y;
        EXPECT_EQ(out[red(x, y)], 1) << x << "," << y;
    }
    // Sums stop at the largest 16-bit value.
    std::vector<std::uint16_t> full = {65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535};
    full[1] = 0xFFFF;
    KRRShadingRep::errorDither(full, out, 2, 1);
    EXPECT_EQ(full[5], 65535);
    EXPECT_EQ(out[5], 255);
}

TEST(KRRShadingRepTest, ARadialPictureIsADiscWithAlphaWhereTheGradientHasIt)
{
    Ref<KRRGradient> gradient = KRRGradient::radialGradientWithStartColor(Color::calibratedRGB(1, 0, 0, 0.5f).get(),
                                                                          Color::calibratedRGB(0, 0, 1).get());
    Ref<KRRShadingRep> rep = KRRShadingRep::make();
    rep->setGradient(gradient.get());
    rep->update();
    ASSERT_EQ(rep->imageSize(), (Size{512, 512}));
    const QImage image = rep->imageRef();
    EXPECT_TRUE(image.hasAlphaChannel());
    const QRgb centre = image.pixel(256, 256);
    EXPECT_GE(qRed(centre), 254);
    EXPECT_NEAR(qAlpha(centre), 127, 1);
    for (QPoint corner : {QPoint(0, 0), QPoint(511, 0), QPoint(0, 511), QPoint(511, 511)}) {
        const QRgb pixel = image.pixel(corner);
        EXPECT_GE(qBlue(pixel), 254);
        EXPECT_LE(qRed(pixel), 1);
        EXPECT_GE(qAlpha(pixel), 254);
    }
}

TEST(KRRShadingRepCacheTest, EqualGradientsShareOnePicture)
{
    Ref<KRRGradient> gradient = shadingRepTestGradient(0.123f);
    KRRShadingRep* first = KRRShadingRep::shadingWithGradient(gradient.get());
    EXPECT_EQ(KRRShadingRep::shadingWithGradient(gradient.get()), first) << "drawn twice, built once";
    EXPECT_EQ(KRRShadingRep::shadingWithGradient(objectCast<KRRGradient>(gradient->copy()).get()), first);

    Ref<KRRAngleGradient> across = KRRAngleGradient::linearGradientWithStartColor(Color::calibratedRGB(0.321f, 0, 0).get(),
                                                                                  Color::white().get());
    Ref<KRRAngleGradient> turned = objectCast<KRRAngleGradient>(across->copy());
    turned->setGradientAngle(1);
    EXPECT_NE(KRRShadingRep::shadingWithGradient(across.get()), KRRShadingRep::shadingWithGradient(turned.get()));

    Ref<KRRTransformGradient> placed = KRRTransformGradient::radialGradientWithStartColor(
        Color::calibratedRGB(0.456f, 0, 0).get(), Color::white().get());
    Ref<KRRTransformGradient> moved = objectCast<KRRTransformGradient>(placed->copy());
    moved->setStartPoint({1, 2});
    moved->setEndPoint({30, 40});
    EXPECT_EQ(KRRShadingRep::shadingWithGradient(placed.get()), KRRShadingRep::shadingWithGradient(moved.get()));
}

TEST(KRRShadingRepCacheTest, TheSixtyFifthGradientEvictsTheLeastRecentlyUsed)
{
    KRRShadingRepCache& cache = KRRShadingRepCache::instance();
    std::vector<Ref<KRRGradient>> gradients;
    for (int i = 0; i < 66; ++i)
        gradients.push_back(shadingRepTestGradient(float(i) / 1000.0f + 0.5f));
    for (int i = 0; i < 64; ++i)
        KRRShadingRep::shadingWithGradient(gradients[std::size_t(i)].get());
    EXPECT_EQ(cache.count(), 64u);
    // Using the oldest protects it; the next oldest goes instead.
    KRRShadingRep::shadingWithGradient(gradients[0].get());
    KRRShadingRep::shadingWithGradient(gradients[64].get());
    EXPECT_EQ(cache.count(), 64u);
    EXPECT_FALSE(cache.shadingWithGradient(gradients[1].get()));
    EXPECT_TRUE(cache.shadingWithGradient(gradients[0].get()));
    KRRShadingRep::shadingWithGradient(gradients[65].get());
    EXPECT_FALSE(cache.shadingWithGradient(gradients[2].get()));
}

TEST(KRRShadingRepCacheTest, ChangingAGradientAfterDrawingItGetsAFreshPicture)
{
    Ref<KRRGradient> gradient = shadingRepTestGradient(0.789f);
    KRRShadingRep* before = KRRShadingRep::shadingWithGradient(gradient.get());
    const int redBefore = qRed(before->imageRef().pixel(0, 0));
    gradient->setGradientStops({KRRGradientStop::create(Color::white().get(), 0), KRRGradientStop::create(Color::white().get(), 1)});
    KRRShadingRep* after = KRRShadingRep::shadingWithGradient(gradient.get());
    EXPECT_NEAR(redBefore, 201, 1);
    EXPECT_EQ(qRed(after->imageRef().pixel(0, 0)), 255);
    EXPECT_NE(after, before);
}
