#include "KRRRenderable.h"

#include "KRRAffineTransformAdditions.h"
#include "KRRCanvas.h"
#include "KRRCompositorLayer.h"
#include "KRRShadow.h"
#include "PigmaraTestSupport.h"

#include "KRUMutablePointerSet.h"

#include "AffineTransformObject.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using pigmaratest::FilledRenderable;
using pigmaratest::RecordingCanvas;
using pigmaratest::RecordingEffectGroup;

namespace {

/// A renderable on a canvas at the given view scale, with the canvas's records cleared.
struct RenderableOnCanvas {
    explicit RenderableOnCanvas(float scale = 1.0f, const Rect& place = Rect::makeXYWH(20, 20, 10, 10))
        : canvas(RecordingCanvas::make())
        , renderable(FilledRenderable::make(place))
    {
        canvas->setScale(scale, false);
        renderable->setCanvas(canvas.get());
        renderable->layer()->setNeedsDisplay(false);
        canvas->reset();
    }
    ~RenderableOnCanvas() { renderable->setCanvas(nullptr); }

    bool invalidated() const { return canvas->invalidations > 0; }
    std::size_t erases() const { return canvas->erasedRects.size(); }

    Ref<RecordingCanvas> canvas;
    Ref<FilledRenderable> renderable;
};

Ref<KRRShadow> renderableTestShadow(float angle, float offset, int radius)
{
    return KRRShadow::create(angle, offset, radius, 0.5f, Color::black().get());
}

} // namespace

TEST(KRRRenderableTest, CreationMarksNothingAndRegistersOnceWithItsCanvas)
{
    Ref<RecordingCanvas> canvas = RecordingCanvas::make();
    Ref<KRRRenderable> renderable = KRRRenderable::make();
    EXPECT_EQ(renderable->opacity(), 1.0f);
    EXPECT_FALSE(differsFrom(*renderable->transform(), AffineTransformObject::make().get()));
    EXPECT_TRUE(renderable->autoInvalidates());
    EXPECT_TRUE(renderable->allowsTiling());
    EXPECT_TRUE(renderable->allowsSharedTiles());
    EXPECT_EQ(renderable->layer()->renderable(), renderable.get());

    renderable->setCanvas(canvas.get());
    renderable->setCanvas(canvas.get());
    EXPECT_EQ(canvas->registeredRenderables().count(), 1u);
    EXPECT_TRUE(canvas->registeredRenderables().containsObject(renderable.get()));
    EXPECT_TRUE(canvas->erasedRects.empty());
    EXPECT_EQ(canvas->invalidations, 0);
    EXPECT_TRUE(renderable->layer()->isCompletelyInvalid()) << "joining a canvas clears the layer's textures";

    renderable->setCanvas(nullptr);
    EXPECT_EQ(canvas->registeredRenderables().count(), 0u);
}

TEST(KRRRenderableTest, ARenderableThatGoesLeavesItsCanvasAndACanvasThatGoesDetachesItsRenderables)
{
    Ref<RecordingCanvas> canvas = RecordingCanvas::make();
    {
        Ref<KRRRenderable> passing = KRRRenderable::make();
        passing->setCanvas(canvas.get());
    }
    EXPECT_EQ(canvas->registeredRenderables().count(), 0u);

    Ref<KRRRenderable> staying = KRRRenderable::make();
    staying->setCanvas(canvas.get());
    canvas = Ref<RecordingCanvas>();
    EXPECT_EQ(staying->canvas(), nullptr);
}

TEST(KRRRenderableTest, EqualOrMissingTransformsChangeNothing)
{
    RenderableOnCanvas on;
    Ref<AffineTransformObject> same = AffineTransformObject::make(on.renderable->transform()->transformStruct());
    on.renderable->setTransform(same.get());
    on.renderable->setTransform(nullptr);
    on.renderable->setTransform(on.renderable->transform());
    EXPECT_EQ(on.erases(), 0u);
    EXPECT_FALSE(on.invalidated());
}

TEST(KRRRenderableTest, TranslationsEraseWhenWholeDevicePixelsAndInvalidateOtherwise)
{
    struct Case {
        const char* name;
        float scale;
        Point delta;
        bool dragging;
        bool invalidates;
    };
    const Case cases[] = {
        {"(3, 0) at 1.0", 1.0f, {3, 0}, false, false},
        {"(0.5, 0) at 1.0", 1.0f, {0.5f, 0}, false, true},
        {"(0.5, 0) at 1.0 while dragging", 1.0f, {0.5f, 0}, true, false},
        {"(0.5, 0) at 2.0", 2.0f, {0.5f, 0}, false, false},
        {"(2, 0) at 1.5", 1.5f, {2, 0}, false, true},
        {"(0.5, 0) at 1.5 while dragging", 1.5f, {0.5f, 0}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderableOnCanvas on(c.scale);
        on.renderable->setDynamicallyTranslating(c.dragging, false);
        const Rect before = on.renderable->geometricBounds();
        on.renderable->offsetBy(c.delta);
        EXPECT_EQ(on.invalidated(), c.invalidates);
        EXPECT_EQ(on.renderable->layer()->isCompletelyInvalid(), c.invalidates);
        // The old area, then the new one (by itself or as part of the invalidation).
        EXPECT_EQ(on.erases(), 2u);
        EXPECT_EQ(on.renderable->geometricBounds(), offsetRect(before, c.delta.x, c.delta.y))
            << "the caches move with the renderable";
    }
}

TEST(KRRRenderableTest, OtherTransformChangesInvalidateAndMakeTheBoundsStale)
{
    RenderableOnCanvas on(1.0f, Rect::makeXYWH(0, 0, 10, 20));
    EXPECT_EQ(on.renderable->geometricBounds(), Rect::makeXYWH(0, 0, 10, 20));
    on.renderable->rotateByRadians(float(M_PI / 2), Point{0, 0});
    EXPECT_TRUE(on.invalidated());
    const Rect rotated = on.renderable->geometricBounds();
    EXPECT_NEAR(rotated.minX(), -20, 1e-4);
    EXPECT_NEAR(rotated.width(), 20, 1e-4);
    EXPECT_NEAR(rotated.height(), 10, 1e-4);

    // About its own centre a half turn puts it back where it was.
    RenderableOnCanvas centred(1.0f, Rect::makeXYWH(10, 10, 10, 20));
    centred.renderable->rotateByRadians(float(M_PI), centred.renderable->center());
    const Rect turned = centred.renderable->geometricBounds();
    EXPECT_NEAR(turned.minX(), 10, 1e-4);
    EXPECT_NEAR(turned.minY(), 10, 1e-4);
    centred.renderable->scaleXBy(2, 3, Point{10, 10});
    EXPECT_NEAR(centred.renderable->geometricBounds().width(), 20, 1e-4);
    EXPECT_NEAR(centred.renderable->geometricBounds().height(), 60, 1e-4);
}

TEST(KRRRenderableTest, EraseMarksTheErasableBoundsGrownByFiveAndMadeIntegral)
{
    RenderableOnCanvas on(1.0f, Rect::makeXYWH(10.2f, 10.2f, 5, 5));
    EXPECT_EQ(on.renderable->erasableBounds(), Rect::makeXYWH(10.2f, 10.2f, 5, 5));
    on.renderable->erase();
    ASSERT_EQ(on.erases(), 1u);
    EXPECT_EQ(on.canvas->erasedRects[0], Rect::makeXYWH(5, 5, 16, 16));
    EXPECT_FALSE(on.invalidated());
}

TEST(KRRRenderableTest, ShadowBoundsGrowByTheRadiusAndMoveByTheOffset)
{
    Ref<KRRRenderable> alone = KRRRenderable::make();
    alone->setShadow(renderableTestShadow(0, 10, 4).get());
    EXPECT_EQ(alone->shadowBoundsForRect(Rect::makeXYWH(0, 0, 10, 10)), Rect::makeXYWH(0, -4, 24, 18));

    // A canvas that shows renderables turned a quarter turn turns their shadows too.
    RenderableOnCanvas on;
    on.canvas->shadowTransform = AffineTransformObject::make();
    on.canvas->shadowTransform->rotateByDegrees(90);
    on.renderable->setShadow(renderableTestShadow(0, 10, 4).get());
    const Rect turned = on.renderable->shadowBoundsForRect(Rect::makeXYWH(0, 0, 10, 10));
    EXPECT_NEAR(turned.minX(), -4, 1e-4);
    EXPECT_NEAR(turned.minY(), 0, 1e-4);
    EXPECT_NEAR(turned.width(), 18, 1e-4);
    EXPECT_NEAR(turned.height(), 24, 1e-4);

    // The shadow alone, at angle 90 (downwards).
    Ref<FilledRenderable> dropped = FilledRenderable::make(Rect::makeXYWH(0, 0, 10, 10));
    EXPECT_EQ(dropped->shadowBounds(), dropped->alignmentBounds());
    dropped->setShadow(renderableTestShadow(90, 10, 5).get());
    const Rect below = dropped->shadowBounds();
    EXPECT_NEAR(below.minX(), -5, 1e-4);
    EXPECT_NEAR(below.minY(), 5, 1e-4);
    EXPECT_NEAR(below.width(), 20, 1e-4);
}

TEST(KRRRenderableTest, ShadowChangesRebuildOnlyForRadiusOpacityColourOrPresence)
{
    RenderableOnCanvas on;
    on.renderable->setShadow(renderableTestShadow(0, 10, 4).get());
    EXPECT_TRUE(on.invalidated()) << "a new shadow is rendered";

    on.canvas->reset();
    on.renderable->setShadow(renderableTestShadow(45, 10, 4).get());
    EXPECT_FALSE(on.invalidated());
    EXPECT_EQ(on.erases(), 2u) << "the old and the new area";

    on.canvas->reset();
    on.renderable->setShadow(renderableTestShadow(45, 10, 6).get());
    EXPECT_TRUE(on.invalidated());

    on.canvas->reset();
    on.renderable->setShadow(nullptr);
    EXPECT_TRUE(on.invalidated()) << "removing the shadow renders again";
    EXPECT_EQ(on.renderable->shadow(), nullptr);

    Ref<KRRShadow> disabled = KRRShadow::create(0, 10, 4, 0.5f, Color::black().get(), false);
    on.renderable->setShadow(disabled.get());
    EXPECT_EQ(on.renderable->shadow(), nullptr) << "a disabled shadow is stored as none";
}

TEST(KRRRenderableTest, OpacityErasesOnlyWhenItChanges)
{
    RenderableOnCanvas on;
    on.renderable->setOpacity(1.0f);
    EXPECT_EQ(on.erases(), 0u);
    on.renderable->setOpacity(0.5f);
    EXPECT_EQ(on.erases(), 1u);
    EXPECT_FALSE(on.invalidated());
}

TEST(KRRRenderableTest, ATransformChangedInPlaceLeavesTheRenderableAloneUntilItIsSetAgain)
{
    RenderableOnCanvas on(1.0f, Rect::makeXYWH(0, 0, 10, 10));
    KRRCOWAffineTransform* handedOut = on.renderable->transform();
    Ref<KRRCOWAffineTransform> held = Ref<KRRCOWAffineTransform>::retain(handedOut);
    held->scaleBy(2);
    EXPECT_NE(on.renderable->transform(), held.get());
    EXPECT_EQ(on.renderable->transform()->transformStruct(), AffineTransform::identity());
    EXPECT_EQ(on.renderable->geometricBounds(), Rect::makeXYWH(0, 0, 10, 10));
    EXPECT_FALSE(on.invalidated());

    on.renderable->setTransform(held.get());
    EXPECT_EQ(on.renderable->geometricBounds(), Rect::makeXYWH(0, 0, 20, 20));
    EXPECT_TRUE(on.invalidated());
    EXPECT_NE(on.renderable->transform(), held.get()) << "the renderable keeps a private copy";
}

TEST(KRRRenderableTest, AxisAlignmentIsExactInDegrees)
{
    struct Case {
        const char* name;
        AffineTransform transform;
        bool aligned;
    };
    const double quarter = M_PI / 2;
    const double eighth = M_PI / 4;
    const double almost = 89.9999 * M_PI / 180;
    const Case cases[] = {
        {"identity", AffineTransform::identity(), true},
        {"90 degrees", {float(std::cos(quarter)), float(std::sin(quarter)), float(-std::sin(quarter)), float(std::cos(quarter)), 0, 0}, true},
        {"mirror", {-1, 0, 0, 1, 0, 0}, true},
        {"-180 degrees", {-1, 0, 0, -1, 0, 0}, true},
        {"45 degrees", {float(std::cos(eighth)), float(std::sin(eighth)), float(-std::sin(eighth)), float(std::cos(eighth)), 0, 0}, false},
        {"89.9999 degrees", {float(std::cos(almost)), float(std::sin(almost)), float(-std::sin(almost)), float(std::cos(almost)), 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<KRRRenderable> renderable = KRRRenderable::make();
        renderable->setTransform(AffineTransformObject::make(c.transform).get());
        EXPECT_EQ(renderable->isAxisAligned(), c.aligned);
    }
    Ref<KRRRenderable> mirrored = KRRRenderable::make();
    mirrored->setTransform(AffineTransformObject::make({-1, 0, 0, 1, 0, 0}).get());
    EXPECT_NEAR(mirrored->angleWithFlip(true), M_PI, 1e-6);
    EXPECT_NEAR(mirrored->angleWithFlip(false), 0, 1e-6);
}

namespace {

class NaNWidthRenderable : public KRRRenderable {
public:
    static Ref<NaNWidthRenderable> make() { return Ref<NaNWidthRenderable>::adopt(new NaNWidthRenderable); }
    int computations = 0;

protected:
    Rect computeAlignmentBounds() override
    {
        ++computations;
        return Rect::makeXYWH(0, 0, std::numeric_limits<float>::quiet_NaN(), 5);
    }
    ~NaNWidthRenderable() override = default;
};

} // namespace

TEST(KRRRenderableTest, NonFiniteAlignmentBoundsAreReportedOncePerComputationAndKept)
{
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    Ref<NaNWidthRenderable> renderable = NaNWidthRenderable::make();
    const auto reports = [&] {
        return log.messages().filter(QStringLiteral("computed invalid alignment bounds")).size();
    };
    EXPECT_TRUE(std::isnan(renderable->alignmentBounds().width()));
    EXPECT_TRUE(std::isnan(renderable->alignmentBounds().width()));
    EXPECT_EQ(reports(), 1);
    renderable->invalidateBoundingBox();
    renderable->alignmentBounds();
    EXPECT_EQ(reports(), 2);
    EXPECT_EQ(renderable->computations, 2);
}

TEST(KRRRenderableTest, MembersOfAnEffectGroupTellTheGroupInsteadOfTheCanvas)
{
    RenderableOnCanvas on;
    Ref<RecordingEffectGroup> group = RecordingEffectGroup::make();
    on.renderable->setEffectGroupRenderable(group.get());
    EXPECT_TRUE(on.renderable->isBelowBlendingRenderable());
    on.renderable->setDynamicallyTranslating(true, false);
    EXPECT_FALSE(on.renderable->dynamicallyTranslating());

    on.renderable->erase();
    ASSERT_EQ(group->calls.size(), 1u);
    EXPECT_FALSE(group->calls[0].forInvalidate);
    EXPECT_EQ(on.erases(), 0u) << "the group, not the canvas, refreshes what lies above";

    group->calls.clear();
    on.renderable->invalidate();
    ASSERT_EQ(group->calls.size(), 2u);
    EXPECT_TRUE(group->calls[1].forInvalidate);
    EXPECT_EQ(group->calls[1].rect, on.renderable->erasableBounds()) << "without margin or rounding";

    on.renderable->setOpacity(0.5f);
    EXPECT_EQ(on.renderable->opacityForCompositorLayer(), 0.5f);
    group->handlesOpacity = true;
    EXPECT_EQ(on.renderable->opacityForCompositorLayer(), 1.0f);
    on.renderable->setEffectGroupRenderable(nullptr);
}

TEST(KRRRenderableTest, JoiningAnEffectGroupInvalidatesAMixedLayerWhoseUseOfMixedContentChanges)
{
    RenderableOnCanvas on;
    Ref<RecordingEffectGroup> group = RecordingEffectGroup::make();
    on.renderable->layer()->setHasMixedContent(true);
    EXPECT_FALSE(on.renderable->layer()->isCompletelyInvalid()) << "no shadow and no group: nothing mixed";
    on.renderable->setEffectGroupRenderable(group.get());
    EXPECT_TRUE(on.renderable->layer()->isCompletelyInvalid());
    on.renderable->setEffectGroupRenderable(nullptr);
}

TEST(KRRRenderableTest, AnAreaInvalidatesTheLayerInNaturalSpaceAndTheCanvasInCanvasSpace)
{
    RenderableOnCanvas on(1.0f, Rect::makeXYWH(0, 0, 50, 50));
    on.renderable->setTransform(AffineTransformObject::make({2, 0, 0, 2, 100, 0}).get());
    on.renderable->setShadow(renderableTestShadow(0, 10, 4).get());
    on.renderable->layer()->setNeedsDisplay(false);
    on.canvas->reset();

    on.renderable->setNeedsDisplayInRect(Rect::makeXYWH(5, 5, 10, 10));
    EXPECT_EQ(on.renderable->layer()->invalidRect(), Rect::makeXYWH(4, 4, 12, 12));
    // (110, 10, 20, 20) united with its shadow (116, 6, 28, 28).
    const Rect expected = Rect::makeXYWH(110, 6, 34, 28);
    ASSERT_EQ(on.canvas->invalidatedRects.size(), 1u);
    EXPECT_EQ(on.canvas->invalidatedRects[0], expected);
    ASSERT_EQ(on.erases(), 1u);
    EXPECT_EQ(on.canvas->erasedRects[0], expected);
}

TEST(KRRRenderableTest, AChangeBehindInvalidatesTheLayerUnlessTheTransformIsDegenerate)
{
    RenderableOnCanvas on(1.0f, Rect::makeXYWH(0, 0, 50, 50));
    on.renderable->setTransform(AffineTransformObject::make({2, 0, 0, 2, 0, 0}).get());
    on.renderable->setShadow(renderableTestShadow(0, 10, 4).get());
    on.renderable->layer()->setNeedsDisplay(false);
    const Rect grown = on.renderable->setNeedsDisplayForSubcompositingInCanvasRect(Rect::makeXYWH(10, 10, 20, 20));
    EXPECT_EQ(on.renderable->layer()->invalidRect(), Rect::makeXYWH(4, 4, 12, 12));
    EXPECT_EQ(grown, Rect::makeXYWH(10, 6, 34, 28));

    on.renderable->setTransform(AffineTransformObject::make({0.000009f, 0, 0, 1, 0, 0}).get());
    on.renderable->layer()->setNeedsDisplay(false);
    EXPECT_EQ(on.renderable->setNeedsDisplayForSubcompositingInCanvasRect(Rect::makeXYWH(1, 2, 3, 4)),
              Rect::makeXYWH(1, 2, 3, 4));
    EXPECT_FALSE(on.renderable->layer()->isInvalid());
}

TEST(KRRRenderableTest, HitTestsMapThePointBackIntoNaturalSpace)
{
    Ref<FilledRenderable> renderable = FilledRenderable::make(Rect::makeXYWH(10, 10, 20, 10));
    EXPECT_TRUE(renderable->containsPoint({10, 10})) << "minimum edges are inside";
    EXPECT_FALSE(renderable->containsPoint({30, 15})) << "maximum edges are outside";
    EXPECT_TRUE(renderable->intersectsRect(Rect::makeXYWH(25, 15, 10, 10)));
    EXPECT_FALSE(renderable->intersectsRect(Rect::makeXYWH(15, 15, 0, 10))) << "a rect of no width meets nothing";

    renderable->setTransform(AffineTransformObject::make({0.000009f, 0, 0, 1, 0, 0}).get());
    EXPECT_FALSE(renderable->containsPoint({0, 5}));
    EXPECT_FALSE(renderable->containsPoint({0.0000001f, 0}));
}

TEST(KRRRenderableTest, ATemporaryOffsetRedrawsNothingAndIsUndone)
{
    RenderableOnCanvas on;
    const AffineTransform before = on.renderable->transform()->transformStruct();
    on.renderable->temporarilyOffsetBy({7, 3});
    EXPECT_FALSE(on.renderable->autoInvalidates());
    EXPECT_EQ(on.renderable->transform()->transformStruct().tX, before.tX + 7);
    on.renderable->discardTemporaryOffset();
    EXPECT_EQ(on.renderable->transform()->transformStruct(), before);
    EXPECT_TRUE(on.renderable->autoInvalidates());
    EXPECT_EQ(on.erases(), 0u);
    EXPECT_FALSE(on.invalidated());

    on.renderable->setAutoInvalidates(false);
    on.renderable->temporarilyOffsetBy({1, 1});
    on.renderable->discardTemporaryOffset();
    EXPECT_TRUE(on.renderable->autoInvalidates()) << "on again, whatever it was before";
}

TEST(KRRRenderableTest, EndingADragRedrawsOnceWhenMovesWouldNowInvalidate)
{
    struct Case {
        const char* name;
        float scale;
        bool redraws;
    };
    const Case cases[] = {{"at 1.5 the drag kept the content", 1.5f, true}, {"at 1.0 nothing is owed", 1.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderableOnCanvas on(c.scale);
        on.renderable->setDynamicallyTranslating(true);
        on.renderable->offsetBy({0.5f, 0});
        EXPECT_FALSE(on.invalidated());
        on.renderable->setDynamicallyTranslating(false);
        EXPECT_EQ(on.invalidated(), c.redraws);
    }

    RenderableOnCanvas transforming;
    transforming.renderable->setDynamicallyTransforming(false);
    EXPECT_TRUE(transforming.invalidated()) << "ending a transform invalidates even when none was under way";
}

TEST(KRRRenderableTest, ZOrderFlagsInvalidateOnlyWhenTheyChange)
{
    RenderableOnCanvas on;
    on.renderable->setIsBelowBlendingRenderable(false);
    on.renderable->setIsAboveNonSubcompositableRenderable(false);
    EXPECT_FALSE(on.invalidated());
    on.renderable->setIsBelowBlendingRenderable(true);
    EXPECT_EQ(on.canvas->invalidations, 1);
    on.renderable->setIsAboveNonSubcompositableRenderable(true);
    EXPECT_EQ(on.canvas->invalidations, 2);
}

TEST(KRRRenderableTest, CompositedBoundsAreIntegralDevicePixelsCutToTheClip)
{
    Ref<FilledRenderable> alone = FilledRenderable::make(Rect::makeXYWH(0.5f, 0.5f, 10, 10));
    EXPECT_EQ(alone->compositedBoundsInScaledCanvas(), Rect::makeXYWH(0, 0, 11, 11)) << "scale 1.0 without a canvas";
    EXPECT_TRUE(alone->shouldSubcompositeBehindRect(Rect::makeXYWH(10, 10, 5, 5)));
    EXPECT_FALSE(alone->shouldSubcompositeBehindRect(Rect::makeXYWH(11, 11, 5, 5)));

    RenderableOnCanvas on(2.0f, Rect::makeXYWH(0.5f, 0.5f, 10, 10));
    EXPECT_EQ(on.renderable->compositedBoundsInScaledCanvas(), Rect::makeXYWH(1, 1, 20, 20));
    on.renderable->setClipRect(Rect::makeXYWH(0, 0, 5.25f, 5));
    EXPECT_EQ(on.renderable->compositedBoundsInScaledCanvas(), Rect::makeXYWH(1, 1, 9.5f, 9));
}

TEST(KRRRenderableTest, FlushingTheLayerKeepsItsTilingMode)
{
    Ref<KRRRenderable> renderable = KRRRenderable::make();
    Ref<KRRCompositorLayer> old = Ref<KRRCompositorLayer>::retain(renderable->layer());
    old->setTilingMode(2);
    old->setNeedsDisplay(false);
    renderable->flushCompositorLayer();
    EXPECT_NE(renderable->layer(), old.get());
    EXPECT_EQ(old->renderable(), nullptr);
    EXPECT_EQ(renderable->layer()->tilingMode(), 2);
    EXPECT_TRUE(renderable->layer()->isCompletelyInvalid());
    EXPECT_EQ(renderable->layer()->renderable(), renderable.get());
}

TEST(KRRRenderableTest, EffectedBoundsAreCachedUntilStaleOrOverriddenForGood)
{
    Ref<FilledRenderable> renderable = FilledRenderable::make(Rect::makeXYWH(0, 0, 10, 10));
    EXPECT_EQ(renderable->effectedBounds(), Rect::makeXYWH(0, 0, 10, 10));
    renderable->offsetBy({5, 0});
    EXPECT_EQ(renderable->effectedBounds(), Rect::makeXYWH(5, 0, 10, 10));
    renderable->setOverriddenEffectedBounds(Rect::makeXYWH(1, 2, 3, 4));
    renderable->setNaturalSize({50, 50});
    renderable->viewScaleDidChange();
    EXPECT_EQ(renderable->effectedBounds(), Rect::makeXYWH(1, 2, 3, 4));
    EXPECT_EQ(renderable->geometricBounds(), Rect::makeXYWH(5, 0, 50, 50));
}
