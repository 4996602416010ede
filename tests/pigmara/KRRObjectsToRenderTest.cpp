// Frame snapshots, the flags of the layout pass and painting what lies behind a renderable.

#include "KRRObjectsToRender.h"

#include "KRRCanvas.h"
#include "KRRCompositorLayer.h"
#include "KRRCoverageArea.h"
#include "KRRRenderableCapture.h"
#include "KRRRenderableRef.h"
#include "PigmaraTestSupport.h"

#include "TestSupport.h"

#include "AffineTransformObject.h"
#include "Color.h"
#include "GraphicsContext.h"

#include <QImage>

#include <gtest/gtest.h>

using pigmaratest::FilledRenderable;
using pigmaratest::RecordingCanvas;

namespace {

/// Text-like: it needs what lies behind it, unless opaque.
class SnapshotTextRenderable : public FilledRenderable {
public:
    static Ref<SnapshotTextRenderable> make(const Rect& rect)
    {
        Ref<SnapshotTextRenderable> renderable = Ref<SnapshotTextRenderable>::adopt(new SnapshotTextRenderable);
        renderable->placeAt(rect);
        return renderable;
    }
    bool isSmoothable() const override { return true; }
    bool isOpaqueForSmoothing() const override { return opaque; }
    bool canSubcomposite() const override { return subcompositable; }
    bool hasBlend() const override { return blends; }

    bool opaque = false;
    bool subcompositable = true;
    bool blends = false;

protected:
    SnapshotTextRenderable() = default;
    ~SnapshotTextRenderable() override = default;
};

/// A blending renderable that is not smoothed, and one that cannot be subcomposited.
class SnapshotPlainRenderable : public FilledRenderable {
public:
    static Ref<SnapshotPlainRenderable> make(const Rect& rect, bool blends, bool subcompositable = true)
    {
        Ref<SnapshotPlainRenderable> renderable = Ref<SnapshotPlainRenderable>::adopt(new SnapshotPlainRenderable);
        renderable->placeAt(rect);
        renderable->blends = blends;
        renderable->subcompositable = subcompositable;
        return renderable;
    }
    bool hasBlend() const override { return blends; }
    bool canSubcomposite() const override { return subcompositable; }

    bool blends = false;
    bool subcompositable = true;

protected:
    SnapshotPlainRenderable() = default;
    ~SnapshotPlainRenderable() override = default;
};

/// A canvas that subcomposites: accelerated, composited, font smoothing on by default.
class SnapshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        canvas = RecordingCanvas::make(Rect::makeXYWH(0, 0, 400, 300));
        canvas->setUsesCompositor(true);
        canvas->setAccelerated(true);
        ASSERT_TRUE(canvas->supportsSubcompositing()) << "font smoothing is on unless switched off";
    }
    void TearDown() override
    {
        for (const Ref<Object>& object : *canvas->objects) {
            if (KRRRenderable* renderable = KRRRenderableOfMember(object.get()))
                renderable->setCanvas(nullptr);
        }
    }
    template <class T>
    T* add(Ref<T> member)
    {
        if (KRRRenderable* renderable = KRRRenderableOfMember(member.get()))
            renderable->setCanvas(canvas.get());
        canvas->objects->addObject(member);
        return member.get();
    }
    static void settle(KRRRenderable& renderable) { renderable.layer()->setNeedsDisplay(false); }

    Ref<RecordingCanvas> canvas;
};

} // namespace

TEST_F(SnapshotTest, AChangeBelowASubcompositedRenderableInvalidatesItFromTheCapturedGeometry)
{
    FilledRenderable* below = add(FilledRenderable::make(Rect::makeXYWH(0, 0, 100, 100)));
    SnapshotTextRenderable* text = add(SnapshotTextRenderable::make(Rect::makeXYWH(20, 20, 40, 40)));
    FilledRenderable* above = add(FilledRenderable::make(Rect::makeXYWH(30, 30, 40, 40)));
    canvas->layoutIfNeeded();
    ASSERT_TRUE(text->needsSubcomposite());
    ASSERT_TRUE(canvas->currentObjectsToRender()->captureForMember(text));
    EXPECT_FALSE(canvas->currentObjectsToRender()->captureForMember(below));

    settle(*text);
    canvas->invalidateSubcompositedRenderablesAbove(above, Rect::makeXYWH(30, 30, 5, 5));
    canvas->layoutIfNeeded();
    EXPECT_FALSE(text->layer()->isInvalid()) << "a change above it leaves it alone";

    // It moves after the frame was drawn: the stale background is where it was drawn.
    text->setAutoInvalidates(false);
    text->offsetTo(Point::make(200, 200));
    settle(*text);

    canvas->invalidateSubcompositedRenderablesAbove(below, Rect::makeXYWH(25, 25, 5, 5));
    canvas->layoutIfNeeded();
    EXPECT_EQ(text->layer()->invalidRect(), Rect::makeXYWH(4, 4, 7, 7)) << "(25, 25) less the captured (20, 20), grown by 1";
}

TEST_F(SnapshotTest, AReferenceNeverInvalidatesItsOwnRenderable)
{
    SnapshotTextRenderable* text = add(SnapshotTextRenderable::make(Rect::makeXYWH(20, 20, 40, 40)));
    Ref<KRRRenderableRef> ref = KRRRenderableRef::create(text);
    ref->setOffset(Point::make(0, 100));
    ref->setGLClipRect(Rect::makeXYWH(0, 100, 400, 200));
    add(ref);
    SnapshotTextRenderable* other = add(SnapshotTextRenderable::make(Rect::makeXYWH(30, 130, 10, 10)));
    canvas->layoutIfNeeded();
    ASSERT_TRUE(canvas->currentObjectsToRender()->captureForMember(ref.get())) << "a reference is its own key";
    settle(*text);
    settle(*other);

    // The renderable changes: its reference shows the change, but only what lies above either
    // placement is invalidated.
    EXPECT_TRUE(canvas->currentObjectsToRender()->invalidateSubcompositedRenderablesAbove(text, Rect::makeXYWH(30, 30, 10, 10)));
    canvas->layoutIfNeeded();
    EXPECT_FALSE(text->layer()->isInvalid()) << "not through its own reference";
    EXPECT_TRUE(other->layer()->isInvalid()) << "the dirty rectangle covers the reference's placement too";
}

TEST_F(SnapshotTest, RecordedChangesFollowTheToolkitUnionAndOnlyMembersRecord)
{
    FilledRenderable* member = add(FilledRenderable::make(Rect::makeXYWH(0, 0, 10, 10)));
    canvas->layoutIfNeeded();
    KRRObjectsToRender* snapshot = canvas->currentObjectsToRender();
    EXPECT_TRUE(snapshot->invalidateSubcompositedRenderablesAbove(member, Rect::makeXYWH(5, 5, 0, 3)));
    ASSERT_TRUE(snapshot->dirtyRectForRenderable(member));
    EXPECT_EQ(*snapshot->dirtyRectForRenderable(member), Rect::zero()) << "an empty rectangle records the zero rectangle";
    snapshot->invalidateSubcompositedRenderablesAbove(member, Rect::makeXYWH(1, 1, 2, 2));
    snapshot->invalidateSubcompositedRenderablesAbove(member, Rect::makeXYWH(9, 9, 0, 0));
    EXPECT_EQ(*snapshot->dirtyRectForRenderable(member), Rect::makeXYWH(1, 1, 2, 2));

    Ref<FilledRenderable> stranger = FilledRenderable::make(Rect::makeXYWH(0, 0, 10, 10));
    stranger->setCanvas(canvas.get());
    EXPECT_FALSE(snapshot->invalidateSubcompositedRenderablesAbove(stranger.get(), Rect::makeXYWH(1, 1, 2, 2)));
    canvas->invalidateSubcompositedRenderablesAbove(stranger.get(), Rect::makeXYWH(1, 1, 2, 2));
    EXPECT_EQ(stranger->subcompositeFallbacks, 1) << "a renderable not drawn subcomposites afresh instead";
    stranger->setCanvas(nullptr);
}

TEST_F(SnapshotTest, NoInvalidationForAnObjectLeavingTheFrameOrADegenerateCapture)
{
    FilledRenderable* below = add(FilledRenderable::make(Rect::makeXYWH(0, 0, 100, 100)));
    Ref<SnapshotTextRenderable> leavingRef = SnapshotTextRenderable::make(Rect::makeXYWH(10, 10, 20, 20));
    SnapshotTextRenderable* leaving = add(leavingRef);
    SnapshotTextRenderable* flat = add(SnapshotTextRenderable::make(Rect::makeXYWH(40, 40, 20, 20)));
    canvas->layoutIfNeeded();
    settle(*leaving);
    settle(*flat);
    canvas->objects->removeObject(leaving);

    // A capture whose transform maps one axis to nothing passes the rectangle on untouched.
    Ref<SnapshotTextRenderable> squashed = SnapshotTextRenderable::make(Rect::makeXYWH(40, 40, 20, 20));
    squashed->setTransform(AffineTransformObject::make(AffineTransform{0, 0, 0, 1, 40, 40}).get());
    Ref<KRRRenderableCapture> capture = KRRRenderableCapture::create(squashed.get());
    settle(*squashed);
    EXPECT_EQ(capture->setNeedsDisplayForSubcompositingInCanvasRect(Rect::makeXYWH(1, 2, 3, 4)), Rect::makeXYWH(1, 2, 3, 4));
    EXPECT_FALSE(squashed->layer()->isInvalid());

    canvas->invalidateSubcompositedRenderablesAbove(below, Rect::makeXYWH(0, 0, 100, 100));
    canvas->layoutIfNeeded();
    EXPECT_FALSE(leaving->layer()->isInvalid()) << "it is no longer drawn";
    EXPECT_TRUE(flat->layer()->isInvalid());
    leaving->setCanvas(nullptr);
}

TEST_F(SnapshotTest, FlagsOfSmoothableObjectsFollowWhatLiesBelowAndAbove)
{
    SnapshotPlainRenderable* blocker = add(SnapshotPlainRenderable::make(Rect::makeXYWH(0, 0, 50, 50), false, false));
    SnapshotTextRenderable* text = add(SnapshotTextRenderable::make(Rect::makeXYWH(200, 200, 20, 20)));
    // Two references of the text, one over the blocker and one apart: the text is above.
    Ref<KRRRenderableRef> overBlocker = KRRRenderableRef::create(text);
    overBlocker->setOffset(Point::make(-190, -190));
    overBlocker->setGLClipRect(Rect::makeXYWH(0, 0, 400, 300));
    Ref<KRRRenderableRef> apart = KRRRenderableRef::create(text);
    apart->setOffset(Point::make(100, 0));
    apart->setGLClipRect(Rect::makeXYWH(0, 0, 400, 300));
    add(apart);
    add(overBlocker);
    SnapshotTextRenderable* free = add(SnapshotTextRenderable::make(Rect::makeXYWH(100, 100, 20, 20)));
    SnapshotTextRenderable* opaqueOverBlocker = add(SnapshotTextRenderable::make(Rect::makeXYWH(10, 10, 20, 20)));
    opaqueOverBlocker->opaque = true;
    FilledRenderable* notSmoothable = add(FilledRenderable::make(Rect::makeXYWH(20, 20, 10, 10)));
    SnapshotPlainRenderable* blend = add(SnapshotPlainRenderable::make(Rect::makeXYWH(95, 95, 10, 10), true));
    canvas->layoutIfNeeded();

    // Compositied bounds: the reference answers its renderable's, which is what the flags use,
    // so the placement that meets the blocker is the renderable's own at (200, 200) — apart.
    EXPECT_FALSE(text->isAboveNonSubcompositableRenderable());
    EXPECT_FALSE(free->isAboveNonSubcompositableRenderable());
    EXPECT_FALSE(opaqueOverBlocker->isAboveNonSubcompositableRenderable()) << "opaque text needs no background";
    EXPECT_FALSE(notSmoothable->isAboveNonSubcompositableRenderable()) << "not smoothable: keeps its flag";
    EXPECT_TRUE(free->isBelowBlendingRenderable());
    EXPECT_FALSE(text->isBelowBlendingRenderable());
    EXPECT_FALSE(blocker->isAboveNonSubcompositableRenderable());
    (void)blend;
}

TEST_F(SnapshotTest, OneReferenceAboveABlockerFlagsItsRenderable)
{
    SnapshotTextRenderable* text = add(SnapshotTextRenderable::make(Rect::makeXYWH(10, 10, 20, 20)));
    add(SnapshotPlainRenderable::make(Rect::makeXYWH(0, 0, 50, 50), false, false));
    Ref<KRRRenderableRef> first = KRRRenderableRef::create(text);
    first->setGLClipRect(Rect::makeXYWH(0, 0, 400, 300));
    Ref<KRRRenderableRef> second = KRRRenderableRef::create(text);
    second->setOffset(Point::make(0, 100));
    second->setGLClipRect(Rect::makeXYWH(0, 0, 400, 300));
    add(first);
    add(second);
    canvas->layoutIfNeeded();
    EXPECT_TRUE(text->isAboveNonSubcompositableRenderable()) << "YES from the references above the blocker wins";
}

TEST_F(SnapshotTest, PageOffsetsStackAndAnswerZeroWhenEmpty)
{
    EXPECT_EQ(canvas->pageOffsetOfUpdatingRenderable(), Point::zero());
    canvas->pushPageOffsetOfUpdatingRenderable(Point::make(0, 792));
    canvas->pushPageOffsetOfUpdatingRenderable(Point::make(0, 1584));
    EXPECT_EQ(canvas->pageOffsetOfUpdatingRenderable(), Point::make(0, 1584));
    canvas->popPageOffsetOfUpdatingRenderable();
    EXPECT_EQ(canvas->pageOffsetOfUpdatingRenderable(), Point::make(0, 792));
    canvas->popPageOffsetOfUpdatingRenderable();
    EXPECT_EQ(canvas->pageOffsetOfUpdatingRenderable(), Point::zero());
}

TEST_F(SnapshotTest, PaintingBehindTheBottomRenderablePaintsOnlyTheBackground)
{
    canvas->setBackgroundColor(Color::calibratedRGB(0, 0, 1));
    SnapshotTextRenderable* text = add(SnapshotTextRenderable::make(Rect::makeXYWH(2, 2, 6, 6)));
    canvas->layoutIfNeeded();
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        canvas->subcompositeRenderablesBehind(text, Rect::makeXYWH(0, 0, 10, 10), *context);
        context->flush();
    }
    EXPECT_EQ(image.pixel(4, 4), qRgb(0, 0, 255)) << "the background inside the renderable's composited bounds";
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "nothing outside them";

    text->blends = true;
    image.fill(Qt::transparent);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        canvas->subcompositeRenderablesBehind(text, Rect::makeXYWH(0, 0, 10, 10), *context);
        context->flush();
    }
    EXPECT_EQ(qAlpha(image.pixel(4, 4)), 0) << "a blending renderable gets no background";
}

TEST_F(SnapshotTest, CoveragesOfBlendingRenderablesCoverWhatLiesBelowThem)
{
    FilledRenderable* bottom = add(FilledRenderable::make(Rect::makeXYWH(0, 0, 100, 100)));
    FilledRenderable* middle = add(SnapshotPlainRenderable::make(Rect::makeXYWH(0, 0, 50, 100), true));
    FilledRenderable* top = add(SnapshotPlainRenderable::make(Rect::makeXYWH(0, 0, 100, 100), true));
    auto coverages = canvas->coveragesForRenderables(*canvas->objects, Rect::makeXYWH(0, 0, 100, 100), nullptr);
    ASSERT_EQ(coverages.size(), 3u);
    EXPECT_TRUE(coverages.at(top)->rects().empty()) << "nothing lies above the top";
    EXPECT_EQ(coverages.at(middle)->rects(), std::vector<Rect>{Rect::makeXYWH(0, 0, 100, 100)});
    EXPECT_EQ(coverages.at(bottom)->rects(),
              (std::vector<Rect>{Rect::makeXYWH(0, 0, 100, 100), Rect::makeXYWH(0, 0, 50, 100)}));
    unsigned count = 1;
    coverages.at(bottom)->rectsNotCoveredInRect(Rect::makeXYWH(0, 0, 100, 100), &count);
    EXPECT_EQ(count, 0u) << "the bottom is painted nowhere";
    EXPECT_NE(coverages.at(top).get(), coverages.at(middle).get()) << "each blending renderable starts a new coverage";

    // Below a given renderable only what lies under it is answered.
    auto belowMiddle = canvas->coveragesForRenderables(*canvas->objects, Rect::makeXYWH(0, 0, 100, 100), middle);
    EXPECT_EQ(belowMiddle.size(), 1u);
    EXPECT_TRUE(belowMiddle.at(bottom)->rects().empty());
}
