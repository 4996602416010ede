#include "KRRSharedTile.h"

#include "KRRCompositorLayer.h"
#include "KRRShadow.h"
#include "KRRSharedTileAllocation.h"
#include "KRRSharedTileBlock.h"
#include "KRRSharedTilePool.h"
#include "PigmaraTestSupport.h"

#include "TestSupport.h"

#include "BitmapContext.h"
#include "Color.h"

#include <gtest/gtest.h>

#include <cstring>

using pigmaratest::FilledRenderable;
using pigmaratest::RecordingCanvas;

namespace {

class SharedTileFixedShadowCanvas : public RecordingCanvas {
public:
    static Ref<SharedTileFixedShadowCanvas> make()
    {
        return Ref<SharedTileFixedShadowCanvas>::adopt(new SharedTileFixedShadowCanvas(Rect::makeXYWH(0, 0, 400, 300)));
    }
    bool scaleShadowsWhenZooming() const override { return false; }

protected:
    explicit SharedTileFixedShadowCanvas(const Rect& frame) : RecordingCanvas(frame) {}
    ~SharedTileFixedShadowCanvas() override = default;
};

/// A small renderable on a compositing canvas whose shadows do not scale.
struct SharedTileScene {
    explicit SharedTileScene(const Rect& placed, int shadowRadius = -1, const Color* shadowColor = nullptr)
        : canvas(SharedTileFixedShadowCanvas::make())
        , renderable(FilledRenderable::make(placed))
    {
        canvas->setUsesCompositor(true);
        renderable->setAllowsSharedTiles(true);
        if (shadowRadius >= 0)
            renderable->setShadow(
                KRRShadow::create(0, 0, shadowRadius, 1, shadowColor ? shadowColor : Color::black().get()).get());
        renderable->setCanvas(canvas.get());
    }
    ~SharedTileScene() { renderable->setCanvas(nullptr); }
    KRRTile* prepare()
    {
        renderable->layer()->setZoom(1);
        renderable->layer()->prepareToDraw();
        return static_cast<KRRTile*>(renderable->layer()->activeTiles().objectAtIndex(0).get());
    }
    Ref<SharedTileFixedShadowCanvas> canvas;
    Ref<FilledRenderable> renderable;
};

} // namespace

TEST(KRRSharedTileTest, SettingsFallBackToTheirDefaults)
{
    const struct {
        long long stored;
        unsigned threshold;
    } thresholds[] = {{0, 128}, {-3, 128}, {2000, 128}, {300, 300}, {1024, 1024}};
    for (const auto& c : thresholds)
        EXPECT_EQ(KRRSharedTile::shareThresholdForDefault(c.stored, 1024), c.threshold) << c.stored;
    const struct {
        long long stored;
        unsigned dimension;
    } dimensions[] = {{0, 1024}, {9000, 1024}, {8192, 8192}, {1, 1}};
    for (const auto& c : dimensions)
        EXPECT_EQ(KRRSharedTileBlock::blockDimensionForDefault(c.stored), c.dimension) << c.stored;
    EXPECT_TRUE(KRRSharedTile::sharesTiles()) << "on while the default is absent";
}

TEST(KRRSharedTileTest, ShareableSizesAreBelowTheThresholdRoundedUp)
{
    EXPECT_TRUE(KRRSharedTile::isShareableSize(Size::make(127, 127)));
    EXPECT_FALSE(KRRSharedTile::isShareableSize(Size::make(127.2f, 10))) << "⌈127.2⌉ = 128 is not below 128";
    EXPECT_FALSE(KRRSharedTile::isShareableSize(Size::make(10, 128)));
}

TEST(KRRSharedTileTest, BlockRowsArePaddedTo16Bytes)
{
    Ref<KRRSharedTilePool> pool = KRRSharedTilePool::create(nullptr);
    EXPECT_EQ(KRRSharedTileBlock::create(pool.get(), true, 101, 10)->bytesPerRow(), 416);
    EXPECT_EQ(KRRSharedTileBlock::create(pool.get(), false, 100, 10)->bytesPerRow(), 112);
    EXPECT_EQ(KRRSharedTileBlock::create(pool.get(), true)->bytesPerRow(), 4096);
}

TEST(KRRSharedTileTest, ASmallRenderableGetsAnAllocationGrownByTheShadowBuffer)
{
    SharedTileScene scene(Rect::makeXYWH(10, 10, 50.3f, 20), 4);
    ASSERT_EQ(scene.renderable->layer()->shadowBuffer(), 5);
    auto* tile = dynamic_cast<KRRSharedTile*>(scene.prepare());
    ASSERT_TRUE(tile);
    ASSERT_TRUE(tile->shadowedAllocation());
    EXPECT_EQ(tile->shadowedAllocation()->width(), 61u);
    EXPECT_EQ(tile->shadowedAllocation()->height(), 30u);
    EXPECT_EQ(tile->rawLayerInfo().colorData, tile->shadowedAllocation()->data());
    EXPECT_EQ(scene.renderable->passes.size(), 1u);

    // The renderable's pixels are in the block, in the allocation's rectangle.
    const auto* row = reinterpret_cast<const std::uint32_t*>(tile->shadowedAllocation()->data()
                                                             + 10 * tile->shadowedAllocation()->bytesPerRow());
    EXPECT_EQ(row[10], 0xFFFF0000u);
    EXPECT_EQ(row[0], 0u);
    ASSERT_TRUE(tile->shadowAllocation()) << "a black shadow";
    EXPECT_FALSE(tile->shadowAllocation()->block()->isColor());
    EXPECT_EQ(tile->shadowAllocation()->width(), 61u);
    EXPECT_EQ(tile->shadowAllocation()->height(), 30u);
}

TEST(KRRSharedTileTest, ARedShadowTakesAColourBlock)
{
    SharedTileScene scene(Rect::makeXYWH(10, 10, 40, 20), 3, Color::calibratedRGB(1, 0, 0).get());
    auto* tile = dynamic_cast<KRRSharedTile*>(scene.prepare());
    ASSERT_TRUE(tile && tile->shadowAllocation());
    EXPECT_TRUE(tile->shadowAllocation()->block()->isColor());
    EXPECT_EQ(tile->rawShadowInfo().bitmapType, KRRBitmapTypeColor);
    EXPECT_EQ(scene.canvas->sharedTilePool()->alphaBlocks().size(), 0u);
}

TEST(KRRSharedTileTest, ASharedShadowIsThePlainTilesShadow)
{
    // The same renderable with and without sharing casts the same shadow, so that it does not
    // change when the renderable crosses the share threshold.
    SharedTileScene shared(Rect::makeXYWH(10, 10, 60, 40), 6);
    SharedTileScene plain(Rect::makeXYWH(10, 10, 60, 40), 6);
    plain.renderable->setAllowsSharedTiles(false);
    KRRTile* sharedTile = shared.prepare();
    KRRTile* plainTile = plain.prepare();
    ASSERT_TRUE(dynamic_cast<KRRSharedTile*>(sharedTile));
    ASSERT_FALSE(dynamic_cast<KRRSharedTile*>(plainTile));
    const _KRRLayerInfo& a = sharedTile->rawShadowInfo();
    const _KRRLayerInfo& b = plainTile->rawShadowInfo();
    ASSERT_TRUE(a.alphaData && b.alphaData);
    for (int y = 0; y < plainTile->pixelsHigh(); ++y)
        ASSERT_EQ(std::memcmp(a.alphaData + y * a.alphaBytesPerRow, b.alphaData + y * b.alphaBytesPerRow,
                              std::size_t(plainTile->pixelsWide())),
                  0)
            << "row " << y;
}

TEST(KRRSharedTileTest, AllocationsShareABlockThatGoesWithTheLastOfThem)
{
    Ref<KRRSharedTilePool> pool = KRRSharedTilePool::create(nullptr);
    Ref<KRRSharedTileAllocation> first = pool->allocate(61, 30, true);
    Ref<KRRSharedTileAllocation> second = pool->allocate(61, 30, true);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->block(), second->block());
    EXPECT_EQ(pool->colorBlocks().size(), 1u);
    EXPECT_EQ(second->x(), 61u);
    first = nullptr;
    EXPECT_EQ(pool->colorBlocks().size(), 1u);
    second = nullptr;
    EXPECT_TRUE(pool->colorBlocks().empty());
    EXPECT_TRUE(pool->alphaBlocks().empty());
}

TEST(KRRSharedTileTest, ARectangleLargerThanABlockGetsNoBlockAndTheTileFallsBack)
{
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    Ref<KRRSharedTilePool> pool = KRRSharedTilePool::create(nullptr);
    EXPECT_FALSE(pool->allocate(2000, 10, true));
    EXPECT_TRUE(pool->colorBlocks().empty()) << "the block made for it is not kept";
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("invalid nil value for variable/parameter allocation")));

    // A 100 × 100 renderable is shareable, but its shadow buffer of 501 makes its bitmap larger
    // than a block: the layer gives it a plain tile, so it is still drawn.
    SharedTileScene scene(Rect::makeXYWH(10, 10, 100, 100), 500);
    KRRTile* tile = scene.prepare();
    EXPECT_FALSE(dynamic_cast<KRRSharedTile*>(tile));
    EXPECT_EQ(tile->pixelsWide(), 1102);
    EXPECT_EQ(scene.renderable->passes.size(), 1u);
    EXPECT_TRUE(scene.canvas->sharedTilePool()->colorBlocks().empty());
}

TEST(KRRSharedTileTest, ChangedAllocationsMarkTheirBlockUntilTheNextUpload)
{
    Ref<KRRSharedTilePool> pool = KRRSharedTilePool::create(nullptr);
    Ref<KRRSharedTileAllocation> first = pool->allocate(30, 40, true);
    Ref<KRRSharedTileAllocation> second = pool->allocate(10, 10, true);
    KRRSharedTileBlock* block = first->block();
    EXPECT_EQ(block->dirtyRect(), Rect::zero());
    first->updateTexture();
    second->updateTexture();
    EXPECT_EQ(block->dirtyRect(), Rect::makeXYWH(0, 0, 40, 40));
    pool->updateTexturesIfNecessary();
    EXPECT_EQ(block->dirtyRect(), Rect::zero());
}

TEST(KRRSharedTileTest, DrawingIntoAnAllocationStaysInsideItsRectangle)
{
    Ref<KRRSharedTilePool> pool = KRRSharedTilePool::create(nullptr);
    Ref<KRRSharedTileAllocation> spacer = pool->allocate(10, 20, true);
    Ref<KRRSharedTileAllocation> allocation = pool->allocate(30, 40, true);
    ASSERT_EQ(allocation->x(), 10u);
    ASSERT_EQ(allocation->y(), 0u);
    Ref<KRRSharedTileAllocation> below = pool->allocate(1000, 20, true);
    ASSERT_EQ(below->y(), 40u);
    allocation->beginningRendering();
    BitmapContext* context = allocation->cgContext();
    ASSERT_TRUE(context);
    EXPECT_EQ(context->ctm().tX, 10);
    EXPECT_EQ(context->ctm().tY, 1024 - 40) << "rows counted from the block's bottom";
    context->setFillColor(*Color::calibratedRGB(0, 1, 0));
    context->fillRect(Rect::makeXYWH(-100, -100, 1000, 1000));
    allocation->endingRendering();
    EXPECT_EQ(context->gStateDepth(), 0u);

    const KRRSharedTileBlock& block = *allocation->block();
    const auto pixel = [&](int x, int y) {
        return reinterpret_cast<const std::uint32_t*>(const_cast<KRRSharedTileBlock&>(block).data()
                                                      + std::size_t(y) * block.bytesPerRow())[x];
    };
    EXPECT_EQ(pixel(10, 0), 0xFF00FF00u);
    EXPECT_EQ(pixel(39, 39), 0xFF00FF00u);
    EXPECT_EQ(pixel(9, 0), 0u);
    EXPECT_EQ(pixel(40, 0), 0u);
    EXPECT_EQ(pixel(10, 40), 0u);
}

TEST(KRRSharedTileTest, CopyingBetweenAllocationsKeepsTheOverlappingTopLeft)
{
    Ref<KRRSharedTilePool> pool = KRRSharedTilePool::create(nullptr);
    Ref<KRRSharedTileAllocation> small = pool->allocate(4, 3, false);
    Ref<KRRSharedTileAllocation> large = pool->allocate(6, 5, false);
    for (unsigned y = 0; y < 5; ++y)
        std::memset(large->data() + y * large->bytesPerRow(), int(10 + y), 6);
    small->copyFromAllocation(large.get());
    for (unsigned y = 0; y < 3; ++y) {
        for (unsigned x = 0; x < 4; ++x)
            EXPECT_EQ(small->data()[y * small->bytesPerRow() + x], 10 + y);
    }
    EXPECT_EQ(large->data()[6], 0) << "the first row of the larger one ends at its width";
}

TEST(KRRSharedTileTest, MisuseIsReportedAndTolerated)
{
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    SharedTileScene scene(Rect::makeXYWH(0, 0, 10, 10), 2);
    scene.renderable->layer()->setZoom(1);
    Ref<KRRSharedTile> tile = KRRSharedTile::create(scene.renderable->layer(), 10, 10);
    EXPECT_FALSE(tile->shadowedAllocation()) << "the size is ignored";
    tile->setCoordinates(KRRTileCoordinates{1, 0});
    EXPECT_EQ(tile->coordinates(), (KRRTileCoordinates{1, 0}));
    tile->buildShadow(scene.renderable->shadow());
    EXPECT_FALSE(tile->shadowAllocation()) << "no bitmap, no shadow";
    Ref<KRRSharedTilePool> pool = KRRSharedTilePool::create(nullptr);
    Ref<KRRSharedTileAllocation> allocation = pool->allocate(5, 5, true);
    allocation->copyFromAllocation(nullptr);
    const QString messages = log.messages().join(u'\n');
    EXPECT_TRUE(messages.contains(QStringLiteral("don't try to initialize an KRRSharedTile using the fixed tile init method")));
    EXPECT_TRUE(messages.contains(QStringLiteral("can't set an KRRSharedTile to have coordinates, should never multitile")));
    EXPECT_TRUE(messages.contains(QStringLiteral("invalid nil value for variable/parameter oldAllocation")));
}
