#include "BitmapImageRep.h"

#include "BitmapFixtures.h"

#include "Color.h"
#include "Data.h"
#include "Dictionary.h"
#include "Null.h"
#include "Number.h"

#include <QColorSpace>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using testsupport::makeBitmap;

// Where a PNG chunk of the type starts, or -1.
qsizetype bitmapTestChunk(const QByteArray& png, const char* type)
{
    qsizetype at = 8;
    while (at + 8 <= png.size()) {
        const auto* p = reinterpret_cast<const unsigned char*>(png.constData()) + at;
        const qsizetype length = qsizetype(p[0]) << 24 | qsizetype(p[1]) << 16 | qsizetype(p[2]) << 8 | p[3];
        if (png.mid(at + 4, 4) == type)
            return at;
        at += 12 + length;
    }
    return -1;
}

TEST(BitmapImageRepTest, TIFFKeepsEveryLayoutSampleForSample)
{
    struct Case {
        const char* name;
        int bits, samples;
        bool alpha, planar;
        QString space;
        unsigned format;
    };
    const Case cases[] = {
        {"8-bit RGBA", 8, 4, true, false, ColorSpaceName::CalibratedRGB, 0},
        {"8-bit RGB", 8, 3, false, false, ColorSpaceName::DeviceRGB, 0},
        {"1-bit white", 1, 1, false, false, ColorSpaceName::CalibratedWhite, 0},
        {"1-bit black", 1, 1, false, false, ColorSpaceName::CalibratedBlack, 0},
        {"4-bit grey", 4, 1, false, false, ColorSpaceName::CalibratedWhite, 0},
        {"16-bit grey with alpha", 16, 2, true, false, ColorSpaceName::CalibratedWhite, 0},
        {"8-bit CMYK", 8, 4, false, false, ColorSpaceName::DeviceCMYK, 0},
        {"planar RGB", 8, 3, false, true, ColorSpaceName::CalibratedRGB, 0},
        {"alpha first, unpremultiplied", 8, 4, true, false, ColorSpaceName::CalibratedRGB,
         BitmapImageRep::AlphaFirst | BitmapImageRep::AlphaNonpremultiplied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ref<BitmapImageRep> bitmap = makeBitmap(5, 3, c.bits, c.samples, c.alpha, c.planar, c.space, c.format);
        ASSERT_TRUE(bitmap);
        const std::uint32_t top = c.bits == 32 ? 0xFFFFFFFFu : (1u << c.bits) - 1u;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                for (int s = 0; s < c.samples; ++s)
                    bitmap->setSample(x, y, s, std::uint32_t(x * 7 + y * 13 + s * 5) & top);
        const Ref<BitmapImageRep> read = BitmapImageRep::fromData(bitmap->tiffRepresentation());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->bitsPerSample(), c.bits);
        EXPECT_EQ(read->samplesPerPixel(), c.samples);
        EXPECT_EQ(read->hasAlpha(), c.alpha);
        // The file is interleaved with alpha last; device and calibrated RGB read back alike.
        EXPECT_FALSE(read->isPlanar());
        EXPECT_FALSE(read->bitmapFormat() & BitmapImageRep::AlphaFirst);
        EXPECT_EQ(bool(read->bitmapFormat() & BitmapImageRep::AlphaNonpremultiplied),
                  bool(c.format & BitmapImageRep::AlphaNonpremultiplied));
        if (c.space != ColorSpaceName::DeviceRGB) {
            EXPECT_EQ(read->colorSpaceName(), c.space);
        }
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                for (int s = 0; s < c.samples; ++s)
                    ASSERT_EQ(read->sample(x, y, s), bitmap->sample(x, y, s)) << x << "," << y << " sample " << s;
    }
}

TEST(BitmapImageRepTest, RefusesImpossibleLayouts)
{
    EXPECT_FALSE(makeBitmap(0, 3, 8, 3, false, false, ColorSpaceName::CalibratedRGB));
    EXPECT_FALSE(makeBitmap(3, 3, 7, 3, false, false, ColorSpaceName::CalibratedRGB));
    EXPECT_FALSE(makeBitmap(3, 3, 8, 1, true, false, ColorSpaceName::CalibratedWhite));
    BitmapImageRep::Layout shortRows;
    shortRows.width = 4;
    shortRows.height = 1;
    shortRows.colorSpaceName = ColorSpaceName::CalibratedRGB;
    shortRows.bytesPerRow = 15;
    EXPECT_FALSE(BitmapImageRep::make(shortRows));
    EXPECT_FALSE(BitmapImageRep::fromData(QByteArrayLiteral("II*\0garbage")));
    EXPECT_FALSE(BitmapImageRep::fromData(QByteArray()));
}

TEST(BitmapImageRepTest, PNGIsUnpremultipliedAndCarriesTheProfileAskedFor)
{
    const Ref<BitmapImageRep> bitmap = makeBitmap(2, 1, 8, 4, true, false, ColorSpaceName::CalibratedRGB);
    const std::uint8_t pixels[8] = {128, 0, 0, 128, 0, 0, 0, 0};
    std::copy(pixels, pixels + 8, bitmap->bitmapData());
    const QByteArray profile = QColorSpace(QColorSpace::SRgb).iccProfile();
    bitmap->setProperty(ImageProperty::ColorSyncProfileData, Data::make(profile));

    const QByteArray withProfile = bitmap->representationUsingType(BitmapImageRep::PNG);
    EXPECT_GE(bitmapTestChunk(withProfile, "iCCP"), 0);
    const QImage decoded = QImage::fromData(withProfile).convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(decoded.size(), QSize(2, 1));
    EXPECT_EQ(decoded.pixel(0, 0), qRgba(255, 0, 0, 128));
    EXPECT_EQ(qAlpha(decoded.pixel(1, 0)), 0);

    const Ref<Dictionary> strip = Dictionary::make({{ImageProperty::ColorSyncProfileData, Null::ref()}});
    EXPECT_LT(bitmapTestChunk(bitmap->representationUsingType(BitmapImageRep::PNG, strip.get()), "iCCP"), 0);

    // The interlace method is byte 12 of the header chunk's data.
    const Ref<Dictionary> interlaced = Dictionary::make({{ImageProperty::Interlaced, Number::fromBool(true)}});
    const QByteArray adam7 = bitmap->representationUsingType(BitmapImageRep::PNG, interlaced.get());
    const qsizetype header = bitmapTestChunk(adam7, "IHDR");
    ASSERT_GE(header, 0);
    EXPECT_EQ(adam7.at(header + 8 + 12), 1);
    EXPECT_EQ(withProfile.at(bitmapTestChunk(withProfile, "IHDR") + 8 + 12), 0);
}

TEST(BitmapImageRepTest, PNGOfOneBitBlackIsInvertedToGrey)
{
    // In the black space a set bit is black; PNG grey counts 1 as white.
    const Ref<BitmapImageRep> bitmap = makeBitmap(2, 1, 1, 1, false, false, ColorSpaceName::CalibratedBlack);
    bitmap->setSample(0, 0, 0, 1);
    const QImage decoded = QImage::fromData(bitmap->representationUsingType(BitmapImageRep::PNG));
    ASSERT_EQ(decoded.size(), QSize(2, 1));
    EXPECT_EQ(qGray(decoded.pixel(0, 0)), 0);
    EXPECT_EQ(qGray(decoded.pixel(1, 0)), 255);
}

TEST(BitmapImageRepTest, ImagesComeInAsTheLayoutsTheyNeed)
{
    QImage opaque(3, 2, QImage::Format_RGB32);
    opaque.fill(qRgb(10, 20, 30));
    const Ref<BitmapImageRep> rgb = BitmapImageRep::fromImage(opaque);
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->samplesPerPixel(), 3);
    EXPECT_FALSE(rgb->hasAlpha());
    EXPECT_EQ(rgb->bitmapData()[3], 10);
    EXPECT_EQ(rgb->bitmapData()[5], 30);

    QImage translucent(1, 1, QImage::Format_ARGB32);
    translucent.fill(qRgba(255, 0, 0, 128));
    const Ref<BitmapImageRep> rgba = BitmapImageRep::fromImage(translucent);
    ASSERT_TRUE(rgba);
    EXPECT_EQ(rgba->samplesPerPixel(), 4);
    EXPECT_EQ(rgba->sample(0, 0, 0), 128u); // premultiplied
    EXPECT_EQ(rgba->sample(0, 0, 3), 128u);
    EXPECT_EQ(rgba->toImage().pixel(0, 0), 0x80800000u); // the drawing word, premultiplied
}

TEST(BitmapImageRepTest, WritesJPEGAndBMPButNoGIF)
{
    const Ref<BitmapImageRep> bitmap = makeBitmap(4, 3, 8, 3, false, false, ColorSpaceName::CalibratedRGB);
    const QImage jpeg = QImage::fromData(bitmap->representationUsingType(BitmapImageRep::JPEG), "JPEG");
    EXPECT_EQ(jpeg.size(), QSize(4, 3));
    EXPECT_EQ(QImage::fromData(bitmap->representationUsingType(BitmapImageRep::BMP), "BMP").size(), QSize(4, 3));
    EXPECT_TRUE(bitmap->representationUsingType(BitmapImageRep::GIF).isEmpty());
}

} // namespace
