#include "KRRTile.h"

#include "KRRCompositorLayer.h"
#include "KRRShadow.h"
#include "KRRShadowUtility.h"
#include "PigmaraTestSupport.h"

#include "Color.h"
#include "GraphicsContext.h"
#include "ImageOps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using pigmaratest::FilledRenderable;
using pigmaratest::RecordingCanvas;

namespace {

/// A renderable with a shadow of the radius, its layer at the zoom; without a canvas the shadow
/// buffer is radius + 1.
struct TileTestScene {
    explicit TileTestScene(int radius, float zoom = 1.0f, const Color* color = nullptr)
        : renderable(FilledRenderable::make(Rect::makeXYWH(0, 0, 100, 50)))
    {
        renderable->setShadow(KRRShadow::create(0, 0, radius, 1.0f, color ? color : Color::black().get()).get());
        renderable->layer()->setZoom(zoom);
    }
    KRRCompositorLayer* layer() const { return renderable->layer(); }
    Ref<FilledRenderable> renderable;
};

void tileTestFill(KRRTile& tile, const Rect& rect)
{
    GraphicsContext* context = tile.shadowedContext();
    ASSERT_TRUE(context);
    context->setFillColor(*Color::calibratedRGB(0, 0, 1));
    context->fillRect(rect);
}

/// The shadow plane the tile should build: its bitmap's alpha, blurred by the routine given.
std::vector<std::uint8_t> tileTestExpectedShadow(KRRTile& tile, int rowBytes, int kernel, bool convolve)
{
    const _KRRLayerInfo& info = tile.rawLayerInfo();
    const int w = tile.pixelsWide();
    const int h = tile.pixelsHigh();
    std::vector<std::uint8_t> alpha(std::size_t(rowBytes) * h, 0);
    std::vector<std::uint8_t> blurred(alpha.size(), 0);
    KRRExtractAlphaChannel(info.colorData, info.colorBytesPerRow, alpha.data(), rowBytes, w, h);
    const PlanarBuffer8 from{alpha.data(), w, h, rowBytes};
    const PlanarBuffer8 to{blurred.data(), w, h, rowBytes};
    if (convolve) {
        ImageOps::tentConvolvePlanar8(from, to, kernel, kernel, ImageOps::Edge::Background, 0);
        KRRSetAlphaBufferOpacity(blurred.data(), rowBytes, w, h, 1.0f);
    } else {
        ImageOps::tentBlurPlanar8WithOpacity(from, to, kernel, 1.0f);
    }
    return blurred;
}

} // namespace

TEST(KRRTileTest, TheTileSizeComesFromTheDefaultWithinOneTo2048)
{
    const struct {
        long long stored;
        unsigned size;
    } cases[] = {{0, 1024}, {4096, 1024}, {-5, 1024}, {2049, 1024}, {512, 512}, {2048, 2048}, {1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(KRRTile::tileSizeForDefault(c.stored), c.size) << c.stored;
    EXPECT_EQ(KRRTile::tileSize(), 1024u) << "the tests leave the default unset";
}

TEST(KRRTileTest, AGridTileIsGrownByTheShadowBuffer)
{
    TileTestScene scene(9);
    ASSERT_EQ(scene.layer()->shadowBuffer(), 10);
    Ref<KRRTile> tile = KRRTile::create(scene.layer(), 100, 50);
    const _KRRLayerInfo& info = tile->rawLayerInfo();
    EXPECT_EQ(info.frameMinX, -10);
    EXPECT_EQ(info.frameMaxX, 109);
    EXPECT_EQ(info.frameMinY, -10);
    EXPECT_EQ(info.frameMaxY, 59);
    EXPECT_EQ(tile->pixelsWide(), 120);
    EXPECT_EQ(tile->pixelsHigh(), 70);
    EXPECT_EQ(info.colorBytesPerRow, 480);
    EXPECT_EQ(tile->colorBufferRows(), 71) << "one spare row";
    EXPECT_EQ(info.bitmapType, KRRBitmapTypeColor);
    EXPECT_FALSE(info.alphaData);

    tile->offsetTo(Point::make(30.7f, -4.2f));
    EXPECT_EQ(tile->rawLayerInfo().frameMinX, 20) << "trunc(30.7) − 10";
    EXPECT_EQ(tile->rawLayerInfo().frameMinY, -14) << "trunc(−4.2) − 10";
    EXPECT_EQ(tile->pixelsWide(), 120);
}

TEST(KRRTileTest, AnAreaOfTheSameSizeKeepsTheBitmapAndANewSizeKeepsThePixels)
{
    TileTestScene scene(0);
    Ref<KRRTile> tile = KRRTile::create(scene.layer());
    tile->setArea(Rect::makeXYWH(0, 0, 20.2f, 10));
    EXPECT_EQ(tile->pixelsWide(), 23) << "20.2 + 2 rounded up";
    EXPECT_EQ(tile->pixelsHigh(), 12);
    tileTestFill(*tile, Rect::makeXYWH(0, 0, 23, 12));
    const std::uint8_t* buffer = tile->rawLayerInfo().colorData;
    GraphicsContext* context = tile->shadowedContext();

    tile->setArea(Rect::makeXYWH(5, 5, 20.2f, 10));
    EXPECT_EQ(tile->rawLayerInfo().colorData, buffer);
    EXPECT_EQ(tile->shadowedContext(), context);

    tile->setArea(Rect::makeXYWH(0, 0, 40, 40));
    ASSERT_EQ(tile->pixelsWide(), 42);
    const auto* row = reinterpret_cast<const std::uint32_t*>(tile->rawLayerInfo().colorData);
    EXPECT_EQ(row[22], 0xFF0000FFu) << "the old pixels are carried over";
    EXPECT_EQ(row[23], 0u) << "the new ones start transparent";
}

TEST(KRRTileTest, ShadowsBlurWithATentKernelOfTwiceTheZoomedRadiusLessOne)
{
    const struct {
        int radius;
        float zoom;
        unsigned width;
        unsigned height;
        int kernel;
        bool convolve;
    } cases[] = {
        {10, 1, 1000, 1000, 19, true},  // large tiles convolve
        {10, 1, 1000, 700, 19, false},  // the tent blur otherwise
        {3, 2, 60, 40, 11, false},      // a canvas that scales shadows: radius 6 at zoom 2
        {1, 1, 30, 30, 1, false},       // a 1-wide kernel only scales by the opacity
    };
    for (const auto& c : cases) {
        TileTestScene scene(c.radius, c.zoom);
        Ref<RecordingCanvas> canvas = RecordingCanvas::make();
        scene.renderable->setCanvas(canvas.get());
        ASSERT_TRUE(canvas->scaleShadowsWhenZooming());
        Ref<KRRTile> tile = KRRTile::create(scene.layer(), c.width, c.height);
        tileTestFill(*tile, Rect::makeXYWH(10, 10, float(c.width) / 2, float(c.height) / 2));
        tile->buildShadow(scene.renderable->shadow());
        const _KRRLayerInfo& shadow = tile->rawShadowInfo();
        ASSERT_EQ(shadow.bitmapType, KRRBitmapTypeAlpha) << c.width;
        int a = (tile->pixelsWide() + 15) / 16 * 16;
        if ((a / 16) % 2 == 0)
            a += 16;
        if (!c.convolve)
            a += 4;
        ASSERT_EQ(shadow.alphaBytesPerRow, a) << "odd multiples of 16, 4 more for the tent blur";
        const std::vector<std::uint8_t> expected = tileTestExpectedShadow(*tile, a, c.kernel, c.convolve);
        EXPECT_EQ(std::memcmp(shadow.alphaData, expected.data(), expected.size()), 0)
            << c.width << " × " << c.height << " radius " << c.radius;
        scene.renderable->setCanvas(nullptr);
    }
}

TEST(KRRTileTest, ABlackShadowIsAlphaOnlyAndAColouredOneIsColour)
{
    for (const bool red : {false, true}) {
        Ref<Color> color = red ? Color::calibratedRGB(1, 0, 0) : Color::black();
        TileTestScene scene(2, 1.0f, color.get());
        Ref<KRRTile> tile = KRRTile::create(scene.layer(), 40, 30);
        tileTestFill(*tile, Rect::makeXYWH(5, 5, 20, 20));
        tile->buildShadow(scene.renderable->shadow());
        const _KRRLayerInfo& shadow = tile->rawShadowInfo();
        EXPECT_EQ(shadow.bitmapType, red ? KRRBitmapTypeColor : KRRBitmapTypeAlpha);
        EXPECT_EQ(shadow.colorData != nullptr, red);
        EXPECT_EQ(shadow.alphaData != nullptr, !red) << "the alpha plane of a colour shadow is freed";
        EXPECT_EQ(shadow.fade, 1.0f);
        if (red) {
            EXPECT_EQ(shadow.colorBytesPerRow % 32, 16) << "colour rows avoid multiples of 32";
            const auto* pixels = reinterpret_cast<const std::uint32_t*>(shadow.colorData);
            const std::uint32_t centre = pixels[std::size_t(18) * (shadow.colorBytesPerRow / 4) + 18];
            EXPECT_GT(centre >> 24, 200u);
            EXPECT_EQ(centre & 0xFFFFu, 0u) << "red only";
        }
        tile->buildShadow(nullptr);
        EXPECT_FALSE(tile->rawShadowInfo().alphaData);
        EXPECT_FALSE(tile->rawShadowInfo().colorData);
    }
}

TEST(KRRTileTest, TheShadowFrameFollowsTheOffsetAtTheZoom)
{
    TileTestScene scene(0);
    scene.renderable->setShadow(KRRShadow::create(90, 10, 0, 1, Color::black().get()).get());
    Ref<KRRTile> tile = KRRTile::create(scene.layer(), 20, 20);
    tile->buildShadow(scene.renderable->shadow());
    const _KRRLayerInfo* shadow = tile->shadowInfo();
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->frameMinX, tile->rawLayerInfo().frameMinX);
    EXPECT_EQ(shadow->frameMinY, tile->rawLayerInfo().frameMinY + 10);
    EXPECT_EQ(shadow->frameMaxY - shadow->frameMinY, tile->pixelsHigh() - 1);
    EXPECT_EQ(shadow->clipMinY, shadow->frameMinY) << "a single tile has no inner edges";
    EXPECT_EQ(shadow->fade, 1.0f) << "the renderable's opacity";

    scene.renderable->setShadow(nullptr);
    EXPECT_FALSE(tile->shadowInfo()) << "no shadow, no shadow info";
}

TEST(KRRTileTest, TransparencyIsReadFromTheColourBitmap)
{
    TileTestScene scene(1); // shadow buffer 2
    Ref<KRRTile> empty = KRRTile::create(scene.layer());
    EXPECT_TRUE(empty->pixelIsTransparent(Point::make(0, 0))) << "no bitmap";
    EXPECT_TRUE(empty->rectIsTransparent(Rect::makeXYWH(0, 0, 5, 5)));

    Ref<KRRTile> tile = KRRTile::create(scene.layer(), 20, 20);
    // The context counts y up from the bottom row: this paints the bitmap's top-left 3 × 3 pixels,
    // tile pixels −2 … 0.
    tileTestFill(*tile, Rect::makeXYWH(0, float(tile->pixelsHigh() - 3), 3, 3));
    EXPECT_FALSE(tile->pixelIsTransparent(Point::make(0, 0)));
    EXPECT_TRUE(tile->pixelIsTransparent(Point::make(1.5f, 0)));
    EXPECT_FALSE(tile->pixelIsTransparent(Point::make(-40, -40))) << "clamped to the corner pixel";
    EXPECT_FALSE(tile->rectIsTransparent(Rect::makeXYWH(-10, -10, 11, 11)));
    EXPECT_TRUE(tile->rectIsTransparent(Rect::makeXYWH(1, 1, 10, 10)));
    EXPECT_TRUE(tile->rectIsTransparent(Rect::makeXYWH(100, 100, 10, 10))) << "wholly outside: nothing scanned";
}
