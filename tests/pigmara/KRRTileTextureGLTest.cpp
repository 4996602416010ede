// Tile textures drawn with GL and read back. These run on the virtual X server of the test
// launcher; without GL they fail.

#include "KRRTileTexture.h"

#include "KRRCompositorLayer.h"
#include "KRRShadow.h"
#include "KRRSharedTile.h"
#include "KRRSharedTileAllocation.h"
#include "KRRSharedTilePool.h"
#include "KRRTile.h"
#include "PigmaraTestSupport.h"

#include "KRXSessionContext.h"

#include "BitmapContext.h"
#include "Color.h"
#include "GLContext.h"
#include "MutableArray.h"

#include <QOpenGLFunctions_2_1>

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

using pigmaratest::FilledRenderable;
using pigmaratest::RecordingCanvas;

namespace {

/// An accelerated canvas that composites, with its GL session, and one renderable on it.
class TileTextureGLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        canvas = RecordingCanvas::make(Rect::makeXYWH(0, 0, 200, 100));
        canvas->setUsesCompositor(true);
        canvas->setAccelerated(true);
        canvas->ensureSessionContextExists();
        ASSERT_TRUE(canvas->sessionContext()) << "no GL: these tests need an X server with GL (run them through ctest)";
        ASSERT_EQ(canvas->viewScale(), 1.0f);
        renderable = FilledRenderable::make(Rect::makeXYWH(20, 10, 50, 30));
        renderable->color = Color::calibratedRGB(0.2f, 0.6f, 1.0f, 0.8f);
    }
    void TearDown() override
    {
        if (renderable)
            renderable->setCanvas(nullptr);
        renderable = nullptr;
        canvas = nullptr;
    }
    /// Clears the frame (to transparent black, or opaque white) with the session's projection.
    void clearFrame(bool white = false)
    {
        KRXSessionContext* session = canvas->sessionContext();
        session->makeCurrentContext();
        QOpenGLFunctions_2_1* gl = canvas->openGLContext()->functions();
        gl->glClearColor(white, white, white, white);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        session->applyOrthoProjection();
    }
    /// Every pixel of the info's clip lands at its place in the frame, within 1 a channel; an
    /// alpha bitmap as black of that alpha over opaque white, compared in colour only (alpha
    /// textures blend with the source alpha, which leaves the frame's own alpha below 1).
    void expectFrameShows(const QImage& frame, const _KRRLayerInfo& info)
    {
        const bool alpha = info.bitmapType == KRRBitmapTypeAlpha;
        int mismatches = 0;
        for (int y = info.clipMinY; y <= info.clipMaxY; ++y) {
            for (int x = info.clipMinX; x <= info.clipMaxX; ++x) {
                const int column = x - info.frameMinX;
                const int row = y - info.frameMinY;
                const unsigned coverage = alpha ? info.alphaData[row * info.alphaBytesPerRow + column] : 0;
                const unsigned expected = alpha
                    ? 0xFF000000u | (255 - coverage) * 0x010101u
                    : reinterpret_cast<const unsigned*>(info.colorData + row * info.colorBytesPerRow)[column];
                const unsigned actual = frame.pixel(x, y);
                for (int shift = 0; shift < (alpha ? 24 : 32); shift += 8) {
                    if (std::abs(int((actual >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > 1) {
                        if (++mismatches < 5)
                            ADD_FAILURE() << "pixel " << x << ", " << y << ": " << std::hex << actual << " for "
                                          << expected;
                        break;
                    }
                }
            }
        }
        EXPECT_EQ(mismatches, 0);
    }

    Ref<RecordingCanvas> canvas;
    Ref<FilledRenderable> renderable;
};

} // namespace

TEST_F(TileTextureGLTest, ATileTextureDrawsItsBitmapWhereTheTileWasPlaced)
{
    renderable->setAllowsSharedTiles(false);
    renderable->setCanvas(canvas.get());
    renderable->prepareToDraw();
    Ref<MutableArray> textures = MutableArray::make();
    renderable->addTexturesToArray(*textures);
    ASSERT_EQ(textures->count(), 1u);
    auto* texture = dynamic_cast<KRRTileTexture*>(textures->objectAtIndex(0).get());
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->offset(), Point::make(19, 9)) << "the tile's clip origin in canvas units";
    EXPECT_EQ(texture->rectSize(), Size::make(52, 32));

    clearFrame();
    texture->drawAtOffset(Point::zero(), 1.0f / canvas->viewScale(), 1.0f, true);
    const QImage frame = canvas->openGLContext()->readPixels();
    auto* tile = static_cast<KRRTile*>(renderable->layer()->activeTiles().objectAtIndex(0).get());
    expectFrameShows(frame, *tile->layerInfo());
    EXPECT_EQ(frame.pixel(18, 9), 0u) << "nothing outside the tile";
    EXPECT_NE(frame.pixel(40, 20) >> 24, 0u);
}

TEST_F(TileTextureGLTest, AShadowTextureDrawsTheShadowInBlackBeforeTheContent)
{
    renderable->setAllowsSharedTiles(false);
    renderable->setShadow(KRRShadow::create(0, 0, 3, 1, Color::black().get()).get());
    renderable->setCanvas(canvas.get());
    renderable->prepareToDraw();
    Ref<MutableArray> textures = MutableArray::make();
    renderable->addTexturesToArray(*textures);
    ASSERT_EQ(textures->count(), 2u) << "the shadow, then the content";
    auto* shadow = dynamic_cast<KRRTileTexture*>(textures->objectAtIndex(0).get());
    ASSERT_TRUE(shadow);
    EXPECT_TRUE(shadow->isAlpha());

    clearFrame(true);
    shadow->drawAtOffset(Point::zero(), 1.0f, 1.0f, true);
    auto* tile = static_cast<KRRTile*>(renderable->layer()->activeTiles().objectAtIndex(0).get());
    expectFrameShows(canvas->openGLContext()->readPixels(), *tile->shadowInfo());
}

TEST_F(TileTextureGLTest, ASharedTileDrawsItsPartOfTheBlockTexture)
{
    renderable->setCanvas(canvas.get());
    renderable->prepareToDraw();
    auto* tile = dynamic_cast<KRRSharedTile*>(
        static_cast<KRRTile*>(renderable->layer()->activeTiles().objectAtIndex(0).get()));
    ASSERT_TRUE(tile);
    Ref<MutableArray> textures = MutableArray::make();
    renderable->addTexturesToArray(*textures);
    ASSERT_EQ(textures->count(), 1u);
    auto* allocation = dynamic_cast<KRRSharedTileAllocation*>(textures->objectAtIndex(0).get());
    ASSERT_EQ(allocation, tile->shadowedAllocation());
    canvas->sharedTilePool()->updateTexturesIfNecessary();

    clearFrame();
    allocation->drawAtOffset(Point::zero(), 1.0f / canvas->viewScale(), 1.0f, true);
    expectFrameShows(canvas->openGLContext()->readPixels(), *tile->layerInfo());
}

TEST_F(TileTextureGLTest, ClearingTheGLContextDropsTheTexturesMadeOnIt)
{
    renderable->setAllowsSharedTiles(false);
    renderable->setCanvas(canvas.get());
    renderable->prepareToDraw();
    Ref<MutableArray> textures = MutableArray::make();
    renderable->addTexturesToArray(*textures);
    ASSERT_EQ(textures->count(), 1u);
    textures = nullptr;

    canvas->clearGLContext();
    EXPECT_FALSE(canvas->hasOpenGLContext());
    EXPECT_FALSE(canvas->sessionContext()) << "the session of the context goes with it";
    EXPECT_TRUE(renderable->layer()->isCompletelyInvalid());

    canvas->ensureSessionContextExists();
    ASSERT_TRUE(canvas->sessionContext());
    renderable->prepareToDraw();
    textures = MutableArray::make();
    renderable->addTexturesToArray(*textures);
    ASSERT_EQ(textures->count(), 1u) << "made again on the new context";
    clearFrame();
    static_cast<KRRTileTexture*>(textures->objectAtIndex(0).get())->drawAtOffset(Point::zero(), 1, 1, true);
    auto* tile = static_cast<KRRTile*>(renderable->layer()->activeTiles().objectAtIndex(0).get());
    expectFrameShows(canvas->openGLContext()->readPixels(), *tile->layerInfo());
}

TEST_F(TileTextureGLTest, TexturesForTileCoordinatesComeInDrawingOrder)
{
    renderable->setAllowsSharedTiles(false);
    renderable->setShadow(KRRShadow::create(0, 0, 2, 1, Color::calibratedRGB(0, 0, 1).get()).get());
    renderable->setCanvas(canvas.get());
    renderable->prepareToDraw();
    Ref<MutableArray> all = MutableArray::make();
    renderable->addTexturesForTileCoordinates(KRRTileCoordinates{}, *all);
    ASSERT_EQ(all->count(), 2u);
    EXPECT_FALSE(static_cast<KRRTileTexture*>(all->objectAtIndex(0).get())->isAlpha()) << "a coloured shadow first";
    Ref<MutableArray> content = MutableArray::make();
    renderable->addNonShadowTexturesForTileCoordinates(KRRTileCoordinates{}, *content);
    ASSERT_EQ(content->count(), 1u);
    EXPECT_EQ(content->objectAtIndex(0).get(), all->objectAtIndex(1).get());
    Ref<MutableArray> nonShadow = MutableArray::make();
    renderable->addNonShadowTexturesToArray(*nonShadow);
    EXPECT_EQ(nonShadow->count(), 1u);
}

TEST_F(TileTextureGLTest, TexturesDrawIntoA2DContextUprightAtTheirPlace)
{
    renderable->setAllowsSharedTiles(false);
    renderable->setShadow(KRRShadow::create(0, 0, 2, 1, Color::black().get()).get());
    renderable->setCanvas(canvas.get());
    renderable->prepareToDraw();
    auto* tile = static_cast<KRRTile*>(renderable->layer()->activeTiles().objectAtIndex(0).get());
    auto* content = static_cast<KRRTileTexture*>(tile->texture());
    auto* shadow = static_cast<KRRTileTexture*>(tile->shadowTexture());
    ASSERT_TRUE(content && shadow);

    // A flipped context, as a canvas draws into.
    QImage bitmap(200, 100, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(0);
    Ref<BitmapContext> context = BitmapContext::make(bitmap.bits(), 200, 100, int(bitmap.bytesPerLine()),
                                                     BitmapContext::Format::PremultipliedARGB32);
    context->translateCTM(0, 100);
    context->scaleCTM(1, -1);
    content->drawImageInContext(*context, Point::zero(), 1, Rect::makeXYWH(150, 80, 10, 10));
    EXPECT_EQ(bitmap.pixel(40, 20), 0u) << "the texture does not meet the rectangle: nothing drawn";
    content->drawImageInContext(*context, Point::zero(), 1, Rect::makeXYWH(0, 0, 200, 100));
    const _KRRLayerInfo& info = *tile->layerInfo();
    for (const auto& [x, y] : {std::pair{20, 10}, {69, 39}, {19, 9}, {70, 40}}) {
        const unsigned expected = reinterpret_cast<const unsigned*>(
            info.colorData + (y - info.frameMinY) * info.colorBytesPerRow)[x - info.frameMinX];
        EXPECT_EQ(bitmap.pixel(x, y), expected) << x << ", " << y;
    }

    bitmap.fill(0);
    shadow->drawImageInContext(*context, Point::zero(), 1, Rect::makeXYWH(0, 0, 200, 100));
    const _KRRLayerInfo& mask = *tile->shadowInfo();
    const unsigned coverage = mask.alphaData[(20 - mask.frameMinY) * mask.alphaBytesPerRow + (40 - mask.frameMinX)];
    ASSERT_GT(coverage, 0u);
    EXPECT_LE(std::abs(int(qAlpha(bitmap.pixel(40, 20))) - int(coverage)), 1) << "a black mask of the shadow's alpha";
    EXPECT_EQ(bitmap.pixel(40, 20) & 0xFFFFFFu, 0u);
}
