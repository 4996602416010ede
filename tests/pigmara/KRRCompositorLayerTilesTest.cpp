// The frame preparation of compositor layers: grids, tiles, eviction and partial redraw.

#include "KRRCompositorLayer.h"

#include "KRRShadow.h"
#include "KRRTile.h"
#include "PigmaraTestSupport.h"

#include "TestSupport.h"

#include "Color.h"
#include "MutableArray.h"
#include "View.h"

#include <gtest/gtest.h>

using pigmaratest::FilledRenderable;
using pigmaratest::RecordingCanvas;

namespace {

/// A canvas whose shadows keep their size in canvas units whatever the zoom.
class LayerTilesFixedShadowCanvas : public RecordingCanvas {
public:
    static Ref<LayerTilesFixedShadowCanvas> make(const Rect& frame)
    {
        return Ref<LayerTilesFixedShadowCanvas>::adopt(new LayerTilesFixedShadowCanvas(frame));
    }
    bool scaleShadowsWhenZooming() const override { return false; }

protected:
    explicit LayerTilesFixedShadowCanvas(const Rect& frame) : RecordingCanvas(frame) {}
    ~LayerTilesFixedShadowCanvas() override = default;
};

/// A renderable that allows tiling on a canvas that composites, not accelerated.
struct LayerTilesScene {
    LayerTilesScene(const Rect& canvasFrame, const Rect& placed, bool fixedShadows = false)
        : canvas(fixedShadows ? Ref<RecordingCanvas>(LayerTilesFixedShadowCanvas::make(canvasFrame))
                              : RecordingCanvas::make(canvasFrame))
        , renderable(FilledRenderable::make(placed))
    {
        canvas->setUsesCompositor(true);
        renderable->setAllowsTiling(true);
        renderable->setCanvas(canvas.get());
    }
    ~LayerTilesScene() { renderable->setCanvas(nullptr); }
    KRRCompositorLayer* layer() const { return renderable->layer(); }
    void prepare(float zoom = 1.0f)
    {
        layer()->setZoom(zoom);
        layer()->prepareToDraw();
    }
    KRRTile* activeTile(std::size_t index) const
    {
        return static_cast<KRRTile*>(layer()->activeTiles().objectAtIndex(index).get());
    }
    KRRTile* keptTile(KRRTileCoordinates coordinates) const
    {
        for (const Ref<Object>& object : layer()->tiles()) {
            auto* tile = static_cast<KRRTile*>(object.get());
            if (tile->coordinates() == coordinates)
                return tile;
        }
        return nullptr;
    }
    Ref<RecordingCanvas> canvas;
    Ref<FilledRenderable> renderable;
};

/// The colour word at a pixel of the tile bitmap, row 0 on top.
std::uint32_t layerTilesPixel(const KRRTile& tile, int x, int y)
{
    const _KRRLayerInfo& info = tile.rawLayerInfo();
    return reinterpret_cast<const std::uint32_t*>(info.colorData + std::size_t(y) * info.colorBytesPerRow)[x];
}

} // namespace

TEST(KRRCompositorLayerTest, TheGridFollowsTheSizeAndTheTilingMode)
{
    const struct {
        int mode;
        float width;
        float height;
        bool grid;
        unsigned tileWidth;
        unsigned tileHeight;
        int wide;
        int high;
    } cases[] = {
        {0, 2048, 2048, false, 1024, 1024, 1, 1},
        {0, 2049, 10, true, 1024, 1024, 3, 1},
        {1, 1500, 300, true, 1024, 300, 2, 1},
        {2, 1500, 300, true, 751, 300, 2, 1}, // 1500 / 2 + 1
        {1, 1000, 300, false, 1024, 1024, 1, 1},
    };
    for (const auto& c : cases) {
        LayerTilesScene scene(Rect::makeXYWH(0, 0, 400, 300), Rect::makeXYWH(0, 0, c.width, c.height));
        scene.layer()->setTilingMode(c.mode);
        scene.prepare();
        EXPECT_EQ(scene.layer()->hasMultipleTiles(), c.grid) << c.mode << ": " << c.width;
        EXPECT_EQ(scene.layer()->tileWidth(), c.tileWidth) << c.mode << ": " << c.width;
        EXPECT_EQ(scene.layer()->tileHeight(), c.tileHeight) << c.mode << ": " << c.width;
        int wide = 0;
        int high = 0;
        scene.layer()->getTilesWide(&wide, &high);
        EXPECT_EQ(wide, c.wide) << c.mode << ": " << c.width;
        EXPECT_EQ(high, c.high) << c.mode << ": " << c.width;
    }

    LayerTilesScene untiled(Rect::makeXYWH(0, 0, 400, 300), Rect::makeXYWH(0, 0, 3000, 3000));
    untiled.renderable->setAllowsTiling(false);
    untiled.prepare();
    EXPECT_FALSE(untiled.layer()->hasMultipleTiles()) << "a renderable that does not allow tiling";
}

TEST(KRRCompositorLayerTest, InnerEdgesAreTheOnesSharedWithNeighbours)
{
    LayerTilesScene grid32(Rect::makeXYWH(0, 0, 400, 300), Rect::makeXYWH(0, 0, 3000, 2000));
    grid32.prepare();
    const struct {
        KRRTileCoordinates coordinates;
        int edges;
    } cases[] = {{{0, 0}, 8 | 2}, {{1, 0}, 4 | 8 | 2}, {{2, 1}, 4 | 1}};
    for (const auto& c : cases)
        EXPECT_EQ(grid32.layer()->shadowClipForCoordinates(c.coordinates), c.edges) << c.coordinates.mColumn;

    LayerTilesScene grid33(Rect::makeXYWH(0, 0, 400, 300), Rect::makeXYWH(0, 0, 3000, 3000));
    grid33.prepare();
    EXPECT_EQ(grid33.layer()->shadowClipForCoordinates({1, 1}), 15);
    KRRTile* middle = grid33.layer()->_tileWithCoordinates({1, 1});
    const _KRRLayerInfo* info = middle->layerInfo();
    const int m = grid33.layer()->shadowBuffer();
    EXPECT_EQ(info->clipMinX, info->frameMinX + m);
    EXPECT_EQ(info->clipMaxX, info->frameMaxX - m);
    EXPECT_EQ(info->clipMinY, info->frameMinY + m);
    EXPECT_EQ(info->clipMaxY, info->frameMaxY - m);
    EXPECT_EQ(info->frameMinX, 1024 - m) << "placed at its column";

    LayerTilesScene single(Rect::makeXYWH(0, 0, 400, 300), Rect::makeXYWH(0, 0, 300, 200));
    single.prepare();
    EXPECT_EQ(single.layer()->shadowClipForCoordinates({0, 0}), 0);
    const _KRRLayerInfo* alone = single.activeTile(0)->layerInfo();
    EXPECT_EQ(alone->clipMinX, alone->frameMinX);
    EXPECT_EQ(alone->clipMaxY, alone->frameMaxY);
}

TEST(KRRCompositorLayerTest, AnEdgeOnATileBoundaryReachesOnlyTheTilesBeforeIt)
{
    LayerTilesScene scene(Rect::makeXYWH(0, 0, 400, 300), Rect::makeXYWH(0, 0, 3000, 3000));
    scene.prepare();
    const std::vector<KRRTileCoordinates> hit =
        scene.layer()->_tileCoordinatesHitByRect(Rect::makeXYWH(10, 1000, 1014, 48));
    ASSERT_EQ(hit.size(), 2u);
    EXPECT_EQ(hit[0], (KRRTileCoordinates{0, 0}));
    EXPECT_EQ(hit[1], (KRRTileCoordinates{0, 1})) << "rows outside, columns inside";
    EXPECT_TRUE(scene.layer()->_tileCoordinatesHitByRect(Rect::makeXYWH(4000, 0, 10, 10)).empty())
        << "outside the renderable";

    KRRTile* right = scene.layer()->_tileWithCoordinates({1, 0});
    EXPECT_TRUE(scene.layer()->_tile(right, Rect::makeXYWH(10, 10, 1014, 10)))
        << "the containment test counts the next tile";
    EXPECT_FALSE(scene.layer()->_tile(right, Rect::makeXYWH(10, 10, 1000, 10)));
}

TEST(KRRCompositorLayerTest, TheLayerKeepsTwiceTheVisibleTilesAndEvictsTheLeastRecentlyUsed)
{
    LayerTilesScene scene(Rect::makeXYWH(0, 0, 2048, 2048), Rect::makeXYWH(0, 0, 10240, 10240));
    scene.prepare();
    ASSERT_EQ(scene.layer()->_maxNumberOfValidTiles(), 18u) << "2 × 3 × 3";
    ASSERT_EQ(scene.layer()->activeTiles().count(), 4u);
    EXPECT_EQ(scene.renderable->passes.size(), 4u);

    scene.renderable->passes.clear();
    scene.layer()->_tileWithCoordinates({0, 1});
    EXPECT_TRUE(scene.renderable->passes.empty()) << "a kept tile nothing invalidated is not rendered again";
    EXPECT_EQ(scene.layer()->tiles().lastObject().get(), scene.keptTile({0, 1})) << "and becomes the most recent";

    // 14 more make 18; the 19th goes in place of the tile used longest ago, (0, 0).
    for (std::uint16_t column = 2; column < 9; ++column) {
        scene.layer()->_tileWithCoordinates({column, 0});
        scene.layer()->_tileWithCoordinates({column, 1});
    }
    ASSERT_EQ(scene.layer()->tiles().count(), 18u);
    ASSERT_TRUE(scene.keptTile({0, 0}));
    scene.layer()->_tileWithCoordinates({9, 0});
    EXPECT_EQ(scene.layer()->tiles().count(), 18u);
    EXPECT_FALSE(scene.keptTile({0, 0}));
    EXPECT_TRUE(scene.keptTile({1, 0}));
    EXPECT_EQ(scene.renderable->passes.size(), 15u);
}

TEST(KRRCompositorLayerTest, APartialInvalidationRendersOnlyTheTilesItsShadowReachesAndOnlyInside)
{
    LayerTilesScene scene(Rect::makeXYWH(0, 0, 2048, 1024), Rect::makeXYWH(0, 0, 3000, 3000), true);
    scene.renderable->setShadow(KRRShadow::create(0, 0, 8, 1, Color::black().get()).get());
    scene.prepare();
    ASSERT_EQ(scene.layer()->activeTiles().count(), 2u);
    const int m = scene.layer()->shadowBuffer();
    ASSERT_EQ(m, 9);
    KRRTile* left = scene.activeTile(0);
    KRRTile* right = scene.activeTile(1);
    ASSERT_EQ(left->coordinates(), (KRRTileCoordinates{0, 0}));
    EXPECT_TRUE(left->rawShadowInfo().alphaData) << "tiles build their shadows";

    scene.renderable->passes.clear();
    scene.renderable->color = Color::calibratedRGB(0, 0, 1);
    scene.layer()->setNeedsDisplayInRect(Rect::makeXYWH(10, 10, 5, 5));
    scene.layer()->setNeedsDisplayInRect(Rect::makeXYWH(30, 30, 5, 5));
    EXPECT_EQ(scene.layer()->invalidRect(), Rect::makeXYWH(9, 9, 27, 27));
    scene.prepare();
    EXPECT_EQ(scene.renderable->passes.size(), 1u) << "only the tile the damage and its shadow reach";
    EXPECT_EQ(layerTilesPixel(*left, m + 20, m + 20), 0xFF0000FFu) << "redrawn inside the damage";
    EXPECT_EQ(layerTilesPixel(*left, m + 500, m + 500), 0xFFFF0000u) << "kept outside it";
    EXPECT_EQ(layerTilesPixel(*right, m + 20, m + 20), 0xFFFF0000u);
    EXPECT_FALSE(scene.layer()->isInvalid());

    scene.renderable->passes.clear();
    scene.layer()->setNeedsDisplayInRect(Rect::makeXYWH(1015, 10, 4, 4)); // with its shadow up to 1028
    scene.prepare();
    EXPECT_EQ(scene.renderable->passes.size(), 2u) << "the shadow of the damage reaches the next column";
}

TEST(KRRCompositorLayerTest, TheShadowBufferGrowsWithTheRadiusAtTheZoom)
{
    LayerTilesScene fixed(Rect::makeXYWH(0, 0, 400, 300), Rect::makeXYWH(0, 0, 10, 10), true);
    EXPECT_EQ(fixed.layer()->shadowBuffer(), 1) << "no shadow";
    fixed.renderable->setShadow(KRRShadow::create(0, 3, 4, 1, Color::black().get()).get());
    fixed.layer()->setZoom(1.5f);
    EXPECT_EQ(fixed.layer()->shadowBuffer(), 5);

    LayerTilesScene scaled(Rect::makeXYWH(0, 0, 400, 300), Rect::makeXYWH(0, 0, 10, 10));
    scaled.renderable->setShadow(KRRShadow::create(0, 3, 4, 1, Color::black().get()).get());
    scaled.layer()->setZoom(1.5f);
    EXPECT_EQ(scaled.layer()->shadowBuffer(), 7);
}

TEST(KRRCompositorLayerTest, TheOriginCarriesABiasAtFractionalZooms)
{
    LayerTilesScene scene(Rect::makeXYWH(0, 0, 400, 300), Rect::makeXYWH(10, 20, 30, 30));
    scene.layer()->setZoom(1.5f);
    EXPECT_EQ(scene.layer()->unroundedOriginPosition(), Point::make(15.01f, 30.01f));
    EXPECT_EQ(scene.layer()->originPosition(), Point::make(15, 30));
    scene.layer()->setZoom(2.0f);
    EXPECT_EQ(scene.layer()->unroundedOriginPosition(), Point::make(20, 40));
}

TEST(KRRCompositorLayerTest, ASingleTileIsRenderedOnceAndPlacedAtTheOrigin)
{
    LayerTilesScene scene(Rect::makeXYWH(0, 0, 400, 300), Rect::makeXYWH(20, 10, 50, 30));
    scene.renderable->setAllowsSharedTiles(false);
    scene.prepare();
    ASSERT_EQ(scene.layer()->activeTiles().count(), 1u);
    KRRTile* tile = scene.activeTile(0);
    EXPECT_EQ(tile->className(), QStringLiteral("KRRTile")) << "the renderable does not allow shared tiles";
    EXPECT_EQ(scene.renderable->passes.size(), 1u);
    EXPECT_EQ(tile->rawLayerInfo().frameMinX, 19);
    EXPECT_EQ(tile->rawLayerInfo().frameMinY, 9);
    EXPECT_EQ(tile->pixelsWide(), 52);
    EXPECT_EQ(layerTilesPixel(*tile, 1, 1), 0xFFFF0000u) << "the renderable lands on the tile's pixels";
    EXPECT_EQ(layerTilesPixel(*tile, 0, 0), 0u) << "the margin stays clear";

    scene.prepare();
    EXPECT_EQ(scene.renderable->passes.size(), 1u) << "nothing invalid, nothing rendered";
    Ref<MutableArray> textures = MutableArray::make();
    scene.layer()->addTexturesToArray(*textures);
    EXPECT_EQ(textures->count(), 0u) << "no GL session, no textures";
    Ref<MutableArray> infos = MutableArray::make();
    scene.renderable->addLayersToArray(infos.get());
    EXPECT_EQ(infos->count(), 1u);
}

TEST(KRRCompositorLayerTest, MixedContentRendersTwoPassesIntoTwoBitmaps)
{
    LayerTilesScene scene(Rect::makeXYWH(0, 0, 400, 300), Rect::makeXYWH(20, 10, 50, 30));
    scene.renderable->setShadow(KRRShadow::create(0, 3, 2, 1, Color::black().get()).get());
    scene.layer()->setHasMixedContent(true);
    scene.prepare();
    ASSERT_EQ(scene.renderable->passes.size(), 2u);
    EXPECT_EQ(scene.renderable->passes[0].renderingMode, 2);
    EXPECT_EQ(scene.renderable->passes[1].renderingMode, 3);
    EXPECT_EQ(scene.layer()->renderingMode(), 0);
    KRRTile* tile = scene.activeTile(0);
    EXPECT_TRUE(tile->shadowlessInfo());
    Ref<MutableArray> infos = MutableArray::make();
    scene.renderable->addLayersToArray(infos.get());
    EXPECT_EQ(infos->count(), 3u) << "content, shadow, shadowless content";

    scene.layer()->setHasMixedContent(false);
    EXPECT_FALSE(tile->rawShadowlessInfo().colorData) << "turning it off frees the shadowless bitmaps";
}

TEST(KRRCompositorLayerTest, ShrinkingBelowTheGridKeepsOneTileAndRedrawsItWhole)
{
    LayerTilesScene scene(Rect::makeXYWH(0, 0, 2048, 1024), Rect::makeXYWH(0, 0, 3000, 3000));
    scene.prepare();
    ASSERT_TRUE(scene.layer()->hasMultipleTiles());
    ASSERT_EQ(scene.layer()->tiles().count(), 2u);
    scene.renderable->passes.clear();
    scene.renderable->placeAt(Rect::makeXYWH(0, 0, 500, 500));
    scene.prepare();
    EXPECT_FALSE(scene.layer()->hasMultipleTiles());
    EXPECT_EQ(scene.layer()->tiles().count(), 1u);
    EXPECT_EQ(scene.renderable->passes.size(), 1u);
    EXPECT_EQ(scene.activeTile(0)->pixelsWide(), 502);
}

TEST(KRRCompositorLayerTest, TransparencyComesFromTheRenderedPixels)
{
    LayerTilesScene scene(Rect::makeXYWH(0, 0, 400, 300), Rect::makeXYWH(20, 10, 50, 30));
    EXPECT_TRUE(scene.layer()->pixelIsTransparent(Point::make(30, 20))) << "no tile yet";
    EXPECT_TRUE(scene.layer()->rectIsTransparent(Rect::makeXYWH(20, 10, 10, 10)));
    scene.prepare();
    EXPECT_FALSE(scene.layer()->pixelIsTransparent(Point::make(30, 20)));
    EXPECT_FALSE(scene.layer()->rectIsTransparent(Rect::makeXYWH(60, 30, 30, 30)));
    EXPECT_TRUE(scene.layer()->rectIsTransparent(Rect::makeXYWH(200, 200, 10, 10)));

    LayerTilesScene grid(Rect::makeXYWH(0, 0, 400, 300), Rect::makeXYWH(0, 0, 3000, 3000));
    grid.prepare();
    EXPECT_FALSE(grid.layer()->pixelIsTransparent(Point::make(1500, 1500))) << "an unseen tile is made for it";
    EXPECT_TRUE(grid.layer()->rectIsTransparent(Rect::makeXYWH(3100, 0, 10, 10))) << "outside the renderable";
}

TEST(KRRCompositorLayerTest, ScalingBeforeAZoomIsReported)
{
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    Ref<FilledRenderable> renderable = FilledRenderable::make(Rect::makeXYWH(0, 0, 10, 10));
    EXPECT_EQ(renderable->layer()->_scaleRect(Rect::makeXYWH(1, 2, 3, 4)), Rect::makeXYWH(-1, -2, -3, -4));
    EXPECT_TRUE(log.messages().join(u'\n').contains(
        QStringLiteral("-[KRRCompositorLayer _scaleRect:] called before setZoom:")));
}

TEST(KRRCompositorLayerTest, AGridWithUnseenCellsIsMissingTiles)
{
    LayerTilesScene grid(Rect::makeXYWH(0, 0, 400, 300), Rect::makeXYWH(0, 0, 3000, 3000));
    grid.prepare();
    EXPECT_TRUE(grid.layer()->isMultiTiledWithMissingTiles()) << "one of 9 cells is kept";
    LayerTilesScene single(Rect::makeXYWH(0, 0, 400, 300), Rect::makeXYWH(0, 0, 30, 30));
    single.prepare();
    EXPECT_FALSE(single.layer()->isMultiTiledWithMissingTiles());
}

TEST(KRRCompositorLayerTest, OneFlippedViewServesDrawingOutsideCanvases)
{
    View* view = KRRCompositorLayer::flippedView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view, KRRCompositorLayer::flippedView());
    EXPECT_TRUE(view->isFlipped());
    EXPECT_EQ(view->frame(), Rect::makeXYWH(0, 0, 1, 1));
    EXPECT_TRUE(view->window());
}

TEST(KRRCompositorLayerTest, ATileOfTheOtherKindIsDrawnWholeAfterAPartialInvalidation)
{
    LayerTilesScene scene(Rect::makeXYWH(0, 0, 400, 300), Rect::makeXYWH(0, 0, 60, 40));
    scene.renderable->setAllowsSharedTiles(true);
    scene.prepare();
    ASSERT_EQ(scene.activeTile(0)->className(), QStringLiteral("KRRSharedTile"));
    scene.renderable->setAllowsSharedTiles(false);
    scene.layer()->setNeedsDisplayInRect(Rect::makeXYWH(2, 2, 3, 3));
    scene.prepare();
    KRRTile* tile = scene.activeTile(0);
    ASSERT_EQ(tile->className(), QStringLiteral("KRRTile"));
    EXPECT_EQ(layerTilesPixel(*tile, 50, 30), 0xFFFF0000u) << "not only the damaged rectangle";
}
