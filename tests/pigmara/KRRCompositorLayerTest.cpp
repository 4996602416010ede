#include "KRRCompositorLayer.h"

#include "KRRRenderable.h"
#include "KRRShadow.h"

#include "Color.h"
#include "MutableArray.h"

#include <gtest/gtest.h>

TEST(KRRCompositorLayerTest, ANewLayerIsCompletelyInvalidWithoutAZoom)
{
    Ref<KRRRenderable> renderable = KRRRenderable::make();
    Ref<KRRCompositorLayer> layer = KRRCompositorLayer::layerWithRenderable(renderable.get());
    EXPECT_EQ(layer->renderable(), renderable.get());
    EXPECT_TRUE(layer->isCompletelyInvalid());
    EXPECT_TRUE(layer->isInvalid());
    EXPECT_EQ(layer->zoomFactor(), -1.0f);
    EXPECT_EQ(layer->renderingMode(), 0);
    EXPECT_EQ(layer->tilingMode(), 0);
    EXPECT_FALSE(layer->hasMixedContent());
    EXPECT_EQ(layer->tileWidth(), KRRCompositorLayer::tileSize());
    EXPECT_EQ(layer->tileHeight(), KRRCompositorLayer::tileSize());
    EXPECT_EQ(layer->tiles().count(), 0u);
    EXPECT_EQ(layer->activeTiles().count(), 0u);
}

TEST(KRRCompositorLayerTest, ANewZoomInvalidatesAndTheSameZoomChangesNothing)
{
    Ref<KRRCompositorLayer> layer = KRRCompositorLayer::layerWithRenderable(nullptr);
    layer->setZoom(1.5f);
    EXPECT_EQ(layer->zoomFactor(), 1.5f);
    layer->setNeedsDisplay(false);
    layer->setZoom(1.5f);
    EXPECT_FALSE(layer->isInvalid());
    layer->setZoom(2.0f);
    EXPECT_TRUE(layer->isCompletelyInvalid());

    layer->setNeedsDisplay(false);
    layer->setTilingMode(2);
    layer->setRenderingMode(3);
    EXPECT_FALSE(layer->isInvalid()) << "modes are plain settings";
}

TEST(KRRCompositorLayerTest, PendingRectanglesGrowByOneAndUnite)
{
    Ref<KRRCompositorLayer> layer = KRRCompositorLayer::layerWithRenderable(nullptr);
    layer->setNeedsDisplay(false);
    EXPECT_EQ(layer->invalidRect(), Rect::zero());

    layer->setNeedsDisplayInRect(Rect::makeXYWH(10, 10, 5, 5));
    EXPECT_EQ(layer->invalidRect(), Rect::makeXYWH(9, 9, 7, 7));
    layer->setNeedsDisplayInRect(Rect::makeXYWH(30, 30, 5, 5));
    EXPECT_EQ(layer->invalidRect(), Rect::makeXYWH(9, 9, 27, 27));
    EXPECT_TRUE(layer->isInvalid());
    EXPECT_FALSE(layer->isCompletelyInvalid());

    layer->setNeedsDisplay(true);
    EXPECT_EQ(layer->invalidRect(), Rect::zero()) << "the whole layer supersedes a rectangle";
    layer->setNeedsDisplay(false);
    EXPECT_FALSE(layer->isInvalid());

    layer->setNeedsDisplayInRect(Rect::makeXYWH(4, 6, 0, 0));
    EXPECT_EQ(layer->invalidRect(), Rect::makeXYWH(3, 5, 2, 2)) << "an empty rectangle still marks 2 × 2";
}

TEST(KRRCompositorLayerTest, MixedContentInvalidatesOnlyWhenTheLayerWillUseIt)
{
    Ref<KRRRenderable> plain = KRRRenderable::make();
    KRRCompositorLayer* layer = plain->layer();
    layer->setNeedsDisplay(false);
    layer->setHasMixedContent(true);
    EXPECT_TRUE(layer->hasMixedContent());
    EXPECT_FALSE(layer->isInvalid()) << "no shadow and no effect group";
    layer->setHasMixedContent(false);

    Ref<KRRRenderable> shadowed = KRRRenderable::make();
    shadowed->setShadow(KRRShadow::create(0, 5, 3, 0.5f, Color::black().get()).get());
    layer = shadowed->layer();
    EXPECT_TRUE(layer->willUseMixedContent());
    layer->setNeedsDisplay(false);
    layer->setHasMixedContent(true);
    EXPECT_TRUE(layer->isCompletelyInvalid());
    layer->setNeedsDisplay(false);
    layer->setHasMixedContent(true);
    EXPECT_FALSE(layer->isInvalid()) << "the same value changes nothing";
}

TEST(KRRCompositorLayerTest, ClearingTexturesRendersEverythingAgain)
{
    Ref<KRRCompositorLayer> layer = KRRCompositorLayer::layerWithRenderable(nullptr);
    layer->setNeedsDisplay(false);
    layer->clearTextures();
    EXPECT_TRUE(layer->isCompletelyInvalid());
}
