#include "QPBitmapImageRepUtilities.h"
#include "QPMessageContext.h"

#include "BitmapFixtures.h"

#include "BitmapImageRep.h"
#include "Color.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<int>;

Ref<BitmapImageRep> conversionTestBitmap(int width, int height, int bits, int samples, bool alpha,
                                         const QString& space, const Bytes& bytes = {}, bool planar = false)
{
    return testsupport::makeBitmap(width, height, bits, samples, alpha, planar, space, 0, bytes);
}

// The pixel bytes of the TIFF's bitmap, which must be 8-bit RGBA.
Bytes conversionTestRGBA(const QByteArray& tiff)
{
    const Ref<BitmapImageRep> bitmap = BitmapImageRep::fromData(tiff);
    if (!bitmap)
        return {};
    EXPECT_EQ(bitmap->samplesPerPixel(), 4);
    EXPECT_TRUE(bitmap->hasAlpha());
    EXPECT_EQ(bitmap->bytesPerRow(), 4 * bitmap->pixelsWide());
    const std::uint8_t* p = bitmap->bitmapData();
    return Bytes(p, p + bitmap->bytesPerPlane());
}

TEST(QPBitmapConversionsTest, TransparentColourClearsMatchingPixels)
{
    const Ref<BitmapImageRep> rgb =
        conversionTestBitmap(3, 1, 8, 3, false, ColorSpaceName::CalibratedRGB, {255, 0, 0, 255, 0, 1, 10, 20, 30});
    EXPECT_EQ(conversionTestRGBA(tiffDataWithImageData(rgb->tiffRepresentation(), *Color::calibratedRGB(1, 0, 0, 1))),
              (Bytes{0, 0, 0, 0, 255, 0, 1, 255, 10, 20, 30, 255}));
}

TEST(QPBitmapConversionsTest, OneBitImagesTurnOnWhetherTheColourIsWhite)
{
    // Bits 1, 0, 1, 0 in the first byte.
    const Ref<BitmapImageRep> bits = conversionTestBitmap(4, 1, 1, 1, false, ColorSpaceName::CalibratedWhite, {0xA0});
    const QByteArray tiff = bits->tiffRepresentation();
    EXPECT_EQ(conversionTestRGBA(tiffDataWithImageData(tiff, *Color::calibratedWhite(1, 1))),
              (Bytes{0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 255}));
    EXPECT_EQ(conversionTestRGBA(tiffDataWithImageData(tiff, *Color::calibratedRGB(0.1f, 0.1f, 0.1f, 1))),
              (Bytes{255, 255, 255, 255, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0}));
}

TEST(QPBitmapConversionsTest, UnsupportedLayoutsGiveNothingOrTheBitmapUnchanged)
{
    EXPECT_TRUE(tiffDataWithImageData(QByteArrayLiteral("not an image"), *Color::black()).isEmpty());
    const Ref<BitmapImageRep> grey4 = conversionTestBitmap(2, 1, 4, 1, false, ColorSpaceName::CalibratedWhite, {0x5A});
    EXPECT_TRUE(tiffDataWithImageData(grey4->tiffRepresentation(), *Color::black()).isEmpty());
    const Ref<BitmapImageRep> five = conversionTestBitmap(1, 1, 8, 5, true, ColorSpaceName::DeviceCMYK, {1, 2, 3, 4, 5});
    // Through CMYK, with alpha as the fifth byte.
    EXPECT_EQ(conversionTestRGBA(tiffDataWithImageData(five->tiffRepresentation(), *Color::black())).size(), 4u);
}

TEST(QPBitmapConversionsTest, DuotoneMapsLuminanceBetweenTwoColours)
{
    const Ref<BitmapImageRep> pixels =
        conversionTestBitmap(2, 1, 8, 4, true, ColorSpaceName::CalibratedRGB, {255, 255, 255, 255, 0, 0, 0, 255});
    EXPECT_EQ(conversionTestRGBA(tiffDataWithImageData(pixels->tiffRepresentation(), *Color::calibratedRGB(0, 0, 0, 1),
                                                       *Color::calibratedRGB(1, 0, 0, 1))),
              (Bytes{255, 0, 0, 255, 0, 0, 0, 255}));
    const Ref<BitmapImageRep> deep = conversionTestBitmap(1, 1, 16, 1, false, ColorSpaceName::CalibratedWhite);
    EXPECT_TRUE(tiffDataWithImageData(deep->tiffRepresentation(), *Color::black(), *Color::white()).isEmpty());
}

TEST(QPBitmapConversionsTest, MarginsCountEmptyColumnsAndRows)
{
    float left = -1, right = -1, top = -1, bottom = -1;
    const Ref<BitmapImageRep> clear = conversionTestBitmap(4, 4, 8, 4, true, ColorSpaceName::CalibratedRGB);
    ASSERT_TRUE(transparentMarginsWithImageData(clear->tiffRepresentation(), &left, &right, &top, &bottom));
    EXPECT_EQ((std::vector<float>{left, right, top, bottom}), (std::vector<float>{3, 0, 3, 0}));

    // One pixel at (2, 1) of a 5 × 4 picture, with zero alpha but a colour byte: content.
    const Ref<BitmapImageRep> dot = conversionTestBitmap(5, 4, 8, 4, true, ColorSpaceName::CalibratedRGB);
    dot->bitmapData()[1 * 20 + 2 * 4 + 1] = 7;
    ASSERT_TRUE(transparentMarginsWithImageData(dot->tiffRepresentation(), &left, &right, &top, &bottom));
    EXPECT_EQ((std::vector<float>{left, right, top, bottom}), (std::vector<float>{2, 2, 1, 2}));

    const Ref<BitmapImageRep> rgb = conversionTestBitmap(4, 4, 8, 3, false, ColorSpaceName::CalibratedRGB);
    ASSERT_TRUE(transparentMarginsWithImageData(rgb->tiffRepresentation(), &left, &right, &top, &bottom));
    EXPECT_EQ((std::vector<float>{left, right, top, bottom}), (std::vector<float>{0, 0, 0, 0}));

    left = 9;
    EXPECT_FALSE(transparentMarginsWithImageData(QByteArrayLiteral("junk"), &left, &right, &top, &bottom));
    EXPECT_EQ(left, 9);
}

TEST(QPBitmapConversionsTest, CMYKBecomesRGB)
{
    const Ref<BitmapImageRep> inks = conversionTestBitmap(
        4, 1, 8, 4, false, ColorSpaceName::DeviceCMYK, {0, 0, 0, 0, 0, 255, 255, 0, 10, 20, 30, 255, 128, 0, 0, 128});
    // 128 / 255 × 127 + 128 = 191.75, so red is 255 − 192.
    EXPECT_EQ(conversionTestRGBA(tiffCMYKtoRGBImageData(*inks)),
              (Bytes{255, 255, 255, 255, 255, 0, 0, 255, 0, 0, 0, 255, 63, 127, 127, 255}));
    EXPECT_TRUE(tiffCMYKtoRGBImageData(*conversionTestBitmap(1, 1, 8, 3, false, ColorSpaceName::CalibratedRGB)).isEmpty());
    // A planar bitmap's plane holds one byte a pixel: four would be read past its end.
    EXPECT_TRUE(tiffCMYKtoRGBImageData(*conversionTestBitmap(2, 1, 8, 4, false, ColorSpaceName::DeviceCMYK, {}, true))
                    .isEmpty());
}

TEST(QPBitmapConversionsTest, FlatteningOverABackground)
{
    QPMessageContext::createContextForCurrentThread();
    const Ref<BitmapImageRep> pixels = conversionTestBitmap(2, 1, 8, 4, true, ColorSpaceName::CalibratedRGB,
                                                            {0, 0, 0, 0, 100, 50, 0, 200});
    const Ref<BitmapImageRep> opaqueBlue = BitmapImageRep::fromData(
        tiffRGBAtoRGBImageDataWithColor(*pixels, *Color::calibratedRGB(0, 0, 1, 1)));
    ASSERT_TRUE(opaqueBlue);
    EXPECT_EQ(opaqueBlue->samplesPerPixel(), 3);
    EXPECT_FALSE(opaqueBlue->hasAlpha());
    EXPECT_EQ((Bytes{int(opaqueBlue->sample(0, 0, 0)), int(opaqueBlue->sample(0, 0, 1)), int(opaqueBlue->sample(0, 0, 2))}),
              (Bytes{0, 0, 255}));
    // 255 × 55/255 rounds to 55: 55 + 0.
    EXPECT_EQ(opaqueBlue->sample(1, 0, 2), 55u);
    EXPECT_EQ(opaqueBlue->sample(1, 0, 0), 100u);

    // Blue at alpha 128 is lightened to (127, 127, 255): its blue is held at 255, not wrapped to 126.
    const Ref<BitmapImageRep> halfBlue = BitmapImageRep::fromData(
        tiffRGBAtoRGBImageDataWithColor(*pixels, *Color::calibratedRGB(0, 0, 1, 128.0f / 255.0f)));
    ASSERT_TRUE(halfBlue);
    EXPECT_EQ((Bytes{int(halfBlue->sample(0, 0, 0)), int(halfBlue->sample(0, 0, 1)), int(halfBlue->sample(0, 0, 2))}),
              (Bytes{127, 127, 255}));

    EXPECT_TRUE(tiffRGBAtoRGBImageDataWithColor(*conversionTestBitmap(1, 1, 8, 3, false, ColorSpaceName::CalibratedRGB),
                                                *Color::white()).isEmpty());
    QPMessageContext::removeContextForCurrentThread();
}

TEST(QPBitmapConversionsTest, CalibratedBlackIsInvertedAndOtherBytesCopied)
{
    const Ref<BitmapImageRep> black = conversionTestBitmap(8, 1, 1, 1, false, ColorSpaceName::CalibratedBlack, {0x0F});
    const Ref<BitmapImageRep> white = BitmapImageRep::fromData(tiffCalibratedBlacktoCalibratedWhite(*black));
    ASSERT_TRUE(white);
    EXPECT_EQ(white->colorSpaceName(), ColorSpaceName::CalibratedWhite);
    EXPECT_EQ(white->bitmapData()[0], 0xF0);

    // The bytes are the caller's own: they stay when the bitmap is gone.
    QByteArray copied;
    {
        const Ref<BitmapImageRep> rgb = conversionTestBitmap(1, 1, 8, 3, false, ColorSpaceName::CalibratedRGB, {1, 2, 3});
        copied = tiffCalibratedBlacktoCalibratedWhite(*rgb);
        rgb->bitmapData()[0] = 99;
    }
    EXPECT_EQ(copied, QByteArray("\x01\x02\x03", 3));
}

TEST(QPBitmapConversionsTest, PlanarBitmapsAreInterleaved)
{
    Ref<BitmapImageRep> interleaved = conversionTestBitmap(1, 1, 8, 3, false, ColorSpaceName::CalibratedRGB);
    EXPECT_EQ(createNonPlanarBitmap(*interleaved).get(), interleaved.get());

    Ref<BitmapImageRep> planar = conversionTestBitmap(3, 2, 8, 3, false, ColorSpaceName::CalibratedRGB, {}, true);
    for (int plane = 0; plane < 3; ++plane)
        for (int i = 0; i < 6; ++i)
            planar->planeData(plane)[i] = std::uint8_t(10 * plane + i);
    const Ref<BitmapImageRep> joined = createNonPlanarBitmap(*planar);
    ASSERT_TRUE(joined);
    EXPECT_FALSE(joined->isPlanar());
    EXPECT_EQ(joined->bytesPerRow(), 9);
    const std::uint8_t* p = joined->bitmapData();
    EXPECT_EQ((Bytes(p, p + 9)), (Bytes{0, 10, 20, 1, 11, 21, 2, 12, 22}));
    EXPECT_EQ((Bytes(p + 9, p + 12)), (Bytes{3, 13, 23}));

    // Two-bit samples of two planes pack into one byte per pixel pair.
    Ref<BitmapImageRep> twoBit = conversionTestBitmap(2, 1, 2, 2, false, ColorSpaceName::CalibratedWhite, {}, true);
    twoBit->planeData(0)[0] = 0b01'10'0000; // pixel 0: 1, pixel 1: 2
    twoBit->planeData(1)[0] = 0b11'00'0000; // pixel 0: 3, pixel 1: 0
    EXPECT_EQ(createNonPlanarBitmap(*twoBit)->bitmapData()[0], 0b01'11'10'00);

    Ref<BitmapImageRep> twelve = conversionTestBitmap(1, 1, 12, 3, false, ColorSpaceName::CalibratedRGB, {}, true);
    ASSERT_TRUE(twelve);
    EXPECT_FALSE(createNonPlanarBitmap(*twelve));
}

TEST(QPBitmapConversionsTest, PalettedDIBHeaderPaletteAndRows)
{
    const Ref<BitmapImageRep> row =
        conversionTestBitmap(3, 1, 8, 3, false, ColorSpaceName::CalibratedRGB, {9, 8, 7, 9, 8, 7, 9, 8, 7});
    const QByteArray dib = palettedDibImageData(*row);
    auto u32 = [&](int at) {
        return std::uint32_t(std::uint8_t(dib.at(at))) | std::uint32_t(std::uint8_t(dib.at(at + 1))) << 8
            | std::uint32_t(std::uint8_t(dib.at(at + 2))) << 16 | std::uint32_t(std::uint8_t(dib.at(at + 3))) << 24;
    };
    ASSERT_EQ(dib.size(), 40 + 4 + 4);
    EXPECT_EQ(u32(0), 40u);
    EXPECT_EQ(u32(4), 3u);
    EXPECT_EQ(u32(8), 1u);
    EXPECT_EQ(dib.mid(12, 4), QByteArray("\x01\0\x08\0", 4));
    EXPECT_EQ(u32(16), 0u);
    EXPECT_EQ(u32(20), 4u);
    EXPECT_EQ(u32(24), 3790u);
    EXPECT_EQ(u32(28), 3790u);
    EXPECT_EQ(u32(32), 1u);
    EXPECT_EQ(u32(36), 1u);
    EXPECT_EQ(dib.mid(40, 4), QByteArray("\x07\x08\x09\0", 4)); // blue, green, red, 0
    EXPECT_EQ(dib.mid(44, 4), QByteArray("\0\0\0\0", 4));       // three indexes and a pad byte

    // Rows go bottom-up: the top row's colour comes last.
    const Ref<BitmapImageRep> two =
        conversionTestBitmap(1, 2, 8, 3, false, ColorSpaceName::CalibratedRGB, {255, 0, 0, 0, 0, 255});
    const QByteArray stacked = palettedDibImageData(*two);
    ASSERT_EQ(stacked.size(), 40 + 8 + 8);
    const int redIndex = stacked.at(40) == 0 && stacked.at(42) == char(255) ? 0 : 1;
    EXPECT_EQ(stacked.at(48 + 4), char(redIndex));
    EXPECT_EQ(stacked.at(48), char(1 - redIndex));
}

TEST(QPBitmapConversionsTest, CroppingAndReencoding)
{
    Ref<BitmapImageRep> picture = conversionTestBitmap(4, 2, 8, 4, true, ColorSpaceName::CalibratedRGB);
    // Top row: pixel 2 opaque red; bottom row: pixel 1 opaque green.
    std::uint8_t* p = picture->bitmapData();
    p[2 * 4 + 0] = 255;
    p[2 * 4 + 3] = 255;
    p[16 + 1 * 4 + 1] = 255;
    p[16 + 1 * 4 + 3] = 255;
    EXPECT_EQ(conversionTestRGBA(tiffDataForImageWithBounds(Rect::makeXYWH(1, 0, 2, 1), picture->tiffRepresentation())),
              (Bytes{0, 0, 0, 0, 255, 0, 0, 255}));
    EXPECT_EQ(conversionTestRGBA(tiffDataForImageWithBounds(Rect::makeXYWH(1, 1, 1, 1), picture->tiffRepresentation())),
              (Bytes{0, 255, 0, 255}));

    const QByteArray png = dataOfType(BitmapImageRep::PNG, picture->tiffRepresentation());
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    EXPECT_EQ(conversionTestRGBA(dataOfType(BitmapImageRep::TIFF, png)), conversionTestRGBA(picture->tiffRepresentation()));
    EXPECT_TRUE(dataOfType(BitmapImageRep::GIF, png).isEmpty());
    EXPECT_TRUE(dataOfType(BitmapImageRep::PNG, QByteArrayLiteral("junk")).isEmpty());
}

} // namespace
