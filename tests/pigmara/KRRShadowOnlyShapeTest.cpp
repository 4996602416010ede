#include "KRRShadowOnlyShape.h"

#include "KRRCompositorLayer.h"
#include "KRRShadow.h"
#include "KRRTile.h"
#include "PigmaraTestSupport.h"

#include "BezierPath.h"
#include "Color.h"
#include "MutableArray.h"
#include "PointerValue.h"

#include <gtest/gtest.h>

using pigmaratest::RecordingCanvas;

namespace {

Ref<KRRShadowOnlyShape> shadowOnlyTestShape(const Rect& rect)
{
    Ref<KRRShadowOnlyShape> shape = KRRShadowOnlyShape::shapeWithBezierPath(BezierPath::bezierPathWithRect(rect).get());
    shape->setAutoInvalidates(false);
    shape->offsetTo(rect.origin);
    shape->setFill(Color::calibratedRGB(1, 0, 0).get());
    return shape;
}

} // namespace

TEST(KRRShadowOnlyShapeTest, TheDefaultShadowKeepsItsSizeOnScreen)
{
    Ref<KRRShadowOnlyShape> shape = shadowOnlyTestShape(Rect::makeXYWH(0, 0, 100, 50));
    const struct {
        float zoom;
        float offset;
        int radius;
    } cases[] = {{2.0f, 2.5f, 2}, {0.5f, 10.0f, 10}, {8.0f, 1.0f, 1}, {5.0f, 1.0f, 1}, {1.0f, 5.0f, 5}};
    for (const auto& c : cases) {
        shape->layer()->setZoom(c.zoom);
        KRRShadow* shadow = shape->shadow();
        ASSERT_TRUE(shadow);
        EXPECT_EQ(shadow->offset(), c.offset) << c.zoom;
        EXPECT_EQ(shadow->radius(), c.radius) << c.zoom;
        EXPECT_EQ(shadow->angle(), 45.0f);
        EXPECT_EQ(shadow->opacity(), 0.5f);
        EXPECT_TRUE(shadow->color()->isEqual(Color::black().get()));
    }

    shape->setUsesRegularShadow(true);
    EXPECT_FALSE(shape->shadow()) << "the renderable's own shadow, which it has none of";
    shape->setShadow(KRRShadow::create(90, 3, 7, 1, Color::black().get()).get());
    ASSERT_TRUE(shape->shadow());
    EXPECT_EQ(shape->shadow()->radius(), 7);
}

TEST(KRRShadowOnlyShapeTest, ItIsNeverTiledNorSharedAndErasesAWiderArea)
{
    Ref<KRRShadowOnlyShape> shape = shadowOnlyTestShape(Rect::makeXYWH(10, 10, 100, 50));
    shape->setAllowsTiling(true);
    EXPECT_FALSE(shape->allowsTiling());
    EXPECT_FALSE(shape->allowsSharedTiles());
    shape->setUsesRegularShadow(true);
    const Rect plain = unionRect(shape->alignmentBounds(), shape->geometricBounds());
    EXPECT_EQ(shape->erasableBounds(), insetRect(plain, -20, -20));
}

TEST(KRRShadowOnlyShapeTest, ClipBitsCutEveryTileShadowAtTheFarEdges)
{
    Ref<RecordingCanvas> canvas = RecordingCanvas::make();
    canvas->setUsesCompositor(true);
    Ref<KRRShadowOnlyShape> shape = shadowOnlyTestShape(Rect::makeXYWH(0, 0, 100, 50));
    shape->setCanvas(canvas.get());
    ASSERT_EQ(shape->alignmentBounds().maxX(), 100.5f) << "the default stroke reaches half a unit out";
    ASSERT_EQ(shape->alignmentBounds().maxY(), 50.5f);
    // ⌈zoom × far edge⌉; 4 × 0.75 is whole, 4 × 0.625 is not, and there the cut moves in by one.
    const struct {
        float zoom;
        int ex;
        int ey;
    } cases[] = {{0.75f, 76, 38}, {0.625f, 62, 31}};
    for (const auto& c : cases) {
        shape->setClip(KRRTileEdgeMinX | KRRTileEdgeMinY);
        shape->layer()->setZoom(c.zoom);
        shape->layer()->prepareToDraw();
        Ref<MutableArray> infos = MutableArray::make();
        shape->addLayersToArray(infos.get());
        ASSERT_EQ(infos->count(), 1u) << "only the shadow";
        auto* info = static_cast<_KRRLayerInfo*>(
            const_cast<void*>(static_cast<const PointerValue*>(infos->objectAtIndex(0).get())->pointerValue()));
        EXPECT_TRUE(info->alphaData) << "a black shadow";
        EXPECT_EQ(info->clipMinX, c.ex) << c.zoom;
        EXPECT_EQ(info->clipMinY, c.ey) << c.zoom;
        EXPECT_EQ(info->clipMaxX, info->frameMaxX) << "bit 8 is not set";

        shape->setClip(KRRTileEdgeMaxX | KRRTileEdgeMaxY);
        shape->addLayersToArray(nullptr);
        EXPECT_EQ(info->clipMaxX, c.ex - 1) << "cut without an array too";
        EXPECT_EQ(info->clipMaxY, info->frameMaxY) << "bit 2 cuts nothing";
    }

    Ref<MutableArray> textures = MutableArray::make();
    shape->addTexturesToArray(*textures);
    EXPECT_EQ(textures->count(), 0u) << "no GL session";
    shape->setCanvas(nullptr);
}
