#include "QPColorAdditions.h"
#include "QPColorPalettizer.h"
#include "QPCommonMessages.h"
#include "QPMessageContext.h"

#include "BitmapImageRep.h"
#include "Color.h"
#include "String.h"

#include <QImage>

#include <gtest/gtest.h>

#include <set>

namespace {

class QPColorAdditionsTest : public ::testing::Test {
protected:
    void SetUp() override { QPMessageContext::createContextForCurrentThread(); }
    void TearDown() override { QPMessageContext::removeContextForCurrentThread(); }
};

void expectRecord(const ttColor& record, int red, int green, int blue, int alpha)
{
    EXPECT_EQ(record.red, red);
    EXPECT_EQ(record.green, green);
    EXPECT_EQ(record.blue, blue);
    EXPECT_EQ(record.alpha, alpha);
}

TEST_F(QPColorAdditionsTest, RecordsTruncateTheScaledComponents)
{
    expectRecord(ttColorOfColor(*Color::calibratedWhite(0.5f, 1)), 127, 127, 127, 255);
    expectRecord(ttColorOfColor(*Color::calibratedRGB(1, 0, 0, 0.5f)), 255, 0, 0, 127);
    // Components out of range are held at the ends rather than wrapping.
    expectRecord(ttColorOfColor(*Color::calibratedRGB(1.5f, -0.25f, 0, 1)), 255, 0, 0, 255);
    EXPECT_EQ(QPMessageContext::getWarningCount(), 0);
}

TEST_F(QPColorAdditionsTest, AColorWithoutRGBIsWhiteWithOneWarning)
{
    const Ref<Color> pattern = Color::pattern(String::make(QStringLiteral("tile")));
    expectRecord(ttColorOfColor(*pattern), 255, 255, 255, 255);
    EXPECT_EQ(toBGR(*pattern), 0xFFFFFFu);
    ASSERT_EQ(QPMessageContext::getWarningCount(), 1);
    EXPECT_EQ(QPMessageContext::getWarning(0)->getMessageTag(), kQPMessageColorReplacedWithWhite->tag);
}

TEST_F(QPColorAdditionsTest, SolidBitmapsPremultiplyTheColourBytes)
{
    const Ref<BitmapImageRep> bitmap = solidColoredBitmap(*Color::calibratedRGB(1, 0, 0, 0.5f), Size{2.5f, 1.4f});
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->pixelsWide(), 3); // 2.5 rounds away from zero
    EXPECT_EQ(bitmap->pixelsHigh(), 1);
    EXPECT_EQ(bitmap->bytesPerRow(), 12);
    for (int x = 0; x < 3; ++x) {
        const std::uint8_t* p = bitmap->bitmapData() + 4 * x;
        EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{127, 0, 0, 127}));
    }
    EXPECT_FALSE(solidColoredBitmap(*Color::black(), Size{0.4f, 3}));
}

TEST_F(QPColorAdditionsTest, SolidPngIsEightByEightAndNotInterlaced)
{
    const QByteArray png = solidColoredPngImage(*Color::calibratedRGB(0, 0, 1, 1));
    ASSERT_GT(png.size(), 33);
    EXPECT_EQ(png.at(8 + 8 + 12), 0); // IHDR interlace method
    const QImage image = QImage::fromData(png, "PNG");
    ASSERT_EQ(image.size(), QSize(8, 8));
    EXPECT_EQ(image.pixel(7, 7), qRgba(0, 0, 255, 255));
}

TEST_F(QPColorAdditionsTest, PackedBGRWords)
{
    EXPECT_EQ(toBGR(*Color::calibratedRGB(0, 0, 1, 1)), 0x00FF0000u);
    EXPECT_EQ(toBGR(*Color::calibratedRGB(1, 0.5f, 0, 0.2f)), 0x00007FFFu);
    const Ref<Color> red = colorWithBGR(0xFF0000FFu);
    EXPECT_EQ(red->redComponent(), 1.0f);
    EXPECT_EQ(red->greenComponent(), 0.0f);
    EXPECT_EQ(red->blueComponent(), 0.0f);
    EXPECT_EQ(red->alphaComponent(), 1.0f);
    const Ref<Color> binary = colorWithBinaryRed(51, 102, 255, 0);
    EXPECT_EQ(binary->greenComponent(), float(102 / 255.0));
    EXPECT_EQ(binary->alphaComponent(), 0.0f);
    EXPECT_EQ(colorWithBinaryRed(0, 0, 0)->alphaComponent(), 1.0f);
}

TEST_F(QPColorAdditionsTest, SystemColourTable)
{
    struct Case {
        std::int32_t id;
        const char* name;
        int red, green, blue;
    };
    const Case cases[] = {
        {-1, "unknown", 0, 0, 0},
        {0, "none", 0, 0, 0},
        {2, "scrollBarInvert", 63, 63, 63},
        {4, "activeCaption", 0, 0, 128},
        {27, "infoBk", 255, 255, 0},
        {36, "chartBackgroundArea", 255, 255, 255},
        {37, "automaticChartBorderLines", 0, 0, 0},
        {38, "unknown", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(stringForSystemColorID(c.id), QString::fromLatin1(c.name));
        const Ref<Color> color = colorWithSystemColorID(c.id);
        EXPECT_EQ(color->redComponent(), float(c.red / 255.0));
        EXPECT_EQ(color->greenComponent(), float(c.green / 255.0));
        EXPECT_EQ(color->blueComponent(), float(c.blue / 255.0));
        EXPECT_EQ(color->alphaComponent(), 1.0f);
    }
}

TEST_F(QPColorAdditionsTest, TintsGoTowardWhiteAndShadesTowardBlack)
{
    const Ref<Color> tint = colorWithTintValue(*Color::calibratedRGB(0, 0, 0, 1), 0.25);
    ASSERT_TRUE(tint);
    EXPECT_FLOAT_EQ(tint->redComponent(), 0.75f);
    EXPECT_FLOAT_EQ(tint->blueComponent(), 0.75f);
    EXPECT_FLOAT_EQ(colorWithTintValue(*Color::calibratedRGB(0.2f, 0.4f, 0.6f, 1), 1)->greenComponent(), 0.4f);
    const Ref<Color> shade = colorWithShadeValue(*Color::calibratedWhite(1, 1), 0.5);
    EXPECT_FLOAT_EQ(shade->redComponent(), 0.5f);
    EXPECT_FALSE(colorWithTintValue(*Color::pattern(String::make(QStringLiteral("tile"))), 0.5));
}

_tagRgbQuad quad(int red, int green, int blue)
{
    return {std::uint8_t(blue), std::uint8_t(green), std::uint8_t(red), 0};
}

TEST(QPColorPalettizerTest, ThreeHundredColoursFitTwoHundredFiftySixEntries)
{
    const Ref<QPColorPalettizer> palettizer = QPColorPalettizer::initWitMaxPaletteSize(256);
    std::vector<_tagRgbQuad> colors;
    for (int i = 0; i < 300; ++i)
        colors.push_back(quad((i * 37) % 256, (i * 91) % 256, (i * 13 + i / 7) % 256));
    for (const _tagRgbQuad& c : colors) {
        ASSERT_TRUE(palettizer->addQuadColor(c));
        ASSERT_LE(palettizer->paletteColorCount(), 256u);
    }
    palettizer->createPalette();
    const std::uint32_t count = palettizer->paletteColorCount();
    EXPECT_GT(count, 1u);
    EXPECT_EQ(palettizer->getPaletteDataRaw().size(), qsizetype(4 * count));
    EXPECT_EQ(palettizer->getPngPaletteData().size(), qsizetype(3 * count));
    for (const _tagRgbQuad& c : colors) {
        const std::int32_t index = palettizer->paletteIndexFromQuadColor(c);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, std::int32_t(count));
    }
}

TEST(QPColorPalettizerTest, DefaultPaletteKeepsBlackAndWhiteInFront)
{
    const Ref<QPColorPalettizer> palettizer = QPColorPalettizer::initWitDefaultPaletteSize();
    EXPECT_TRUE(palettizer->addQuadColor(quad(0, 0, 0)));
    EXPECT_TRUE(palettizer->addQuadColor(quad(255, 255, 255)));
    EXPECT_EQ(palettizer->paletteColorCount(), 2u);
    EXPECT_TRUE(palettizer->getPaletteDataRaw().isNull());
    palettizer->createPalette();
    // The childless root counts as one black entry.
    EXPECT_EQ(palettizer->paletteColorCount(), 3u);
    EXPECT_EQ(palettizer->getPaletteDataRaw(), QByteArray("\0\0\0\0\xFF\xFF\xFF\0\0\0\0\0", 12));
    EXPECT_EQ(palettizer->getPngPaletteData(), QByteArray("\0\0\0\xFF\xFF\xFF\0\0\0", 9));
    EXPECT_EQ(palettizer->getPaletteData(), QByteArray("\0\0\0\0\0\xFF\xFF\xFF\0\0\0\0", 12));
    EXPECT_EQ(palettizer->paletteIndexFromQuadColor(quad(0, 0, 0)), 0);
    EXPECT_EQ(palettizer->paletteIndexFromQuadColor(quad(255, 255, 255)), 1);
    EXPECT_EQ(palettizer->paletteIndexFromQuadColor(quad(9, 9, 9)), -1);
}

TEST(QPColorPalettizerTest, OneColourAddedManyTimesStaysExact)
{
    const Ref<QPColorPalettizer> palettizer = QPColorPalettizer::initWitMaxPaletteSize(4);
    for (int i = 0; i < 100000; ++i)
        ASSERT_TRUE(palettizer->addQuadColor(quad(200, 100, 51)));
    palettizer->createPalette();
    EXPECT_EQ(palettizer->paletteColorCount(), 1u);
    EXPECT_EQ(palettizer->getPngPaletteData(), QByteArray("\xC8\x64\x33", 3));
    EXPECT_EQ(palettizer->paletteIndexFromQuadColor(quad(200, 100, 51)), 0);
}

TEST(QPColorPalettizerTest, AReductionMergesSiblingsByTheirCounts)
{
    // Blue 100 and 101 share every node down to depth 7; one leaf too many merges them into
    // their parent, weighted 3 : 1 and rounded down in 8.8 fixed point.
    const Ref<QPColorPalettizer> palettizer = QPColorPalettizer::initWitMaxPaletteSize(1);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(palettizer->addQuadColor(quad(0, 0, 100)));
    ASSERT_TRUE(palettizer->addQuadColor(quad(0, 0, 101)));
    palettizer->createPalette();
    EXPECT_EQ(palettizer->paletteColorCount(), 1u);
    // (192 × 100 × 256 + 64 × 101 × 256) >> 8 = 25664, >> 8 = 100.
    EXPECT_EQ(palettizer->getPngPaletteData(), QByteArray("\0\0\x64", 3));
    EXPECT_EQ(palettizer->paletteIndexFromQuadColor(quad(0, 0, 101)), 0);
    EXPECT_EQ(palettizer->paletteIndexFromQuadColor(quad(0, 0, 100)), 0);
}

TEST(QPColorPalettizerTest, TakesColoursThroughRGB)
{
    const Ref<QPColorPalettizer> palettizer = QPColorPalettizer::initWitMaxPaletteSize(8);
    EXPECT_TRUE(palettizer->addNSColor(Color::calibratedWhite(0.5f, 1).get()));
    EXPECT_FALSE(palettizer->addNSColor(nullptr));
    EXPECT_FALSE(palettizer->addNSColor(Color::pattern(String::make(QStringLiteral("tile"))).get()));
    palettizer->createPalette();
    EXPECT_EQ(palettizer->paletteIndexFromNSColor(Color::calibratedRGB(0.5f, 0.5f, 0.5f, 1).get()), 0);
    EXPECT_EQ(palettizer->getPngPaletteData(), QByteArray("\x7F\x7F\x7F", 3));
}

} // namespace
