#include "KRRCanvas.h"

#include "KRRBitmapRenderingQualityInfo.h"
#include "KRRCompositorLayer.h"
#include "KRRRenderable.h"
#include "KRRShadow.h"
#include "KRRUtility.h"
#include "PigmaraTestSupport.h"

#include "Color.h"
#include "GraphicsContext.h"
#include "TestSupport.h"
#include "UserDefaults.h"

#include <QBuffer>
#include <QImage>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <cstdlib>

using pigmaratest::FilledRenderable;
using pigmaratest::RecordingCanvas;

namespace {

/// Draws the canvas's update rectangle through `drawRect` into a bitmap of the canvas's size,
/// in the canvas's space (y down from the top row), as printing and export do.
QImage canvasTestDrawDirect(KRRCanvas& canvas, const Rect& update)
{
    const Rect bounds = canvas.bounds();
    QImage image(int(bounds.width()), int(bounds.height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
    context->translateCTM(0, bounds.height());
    context->scaleCTM(1, -1);
    {
        CurrentGraphicsContextScope current(context.get(), true);
        canvas.drawRect(update);
    }
    context->flush();
    return image;
}

} // namespace

TEST(KRRCanvasTest, ANewCanvasCompositesAtScaleOneOverWhite)
{
    Ref<KRRCanvas> canvas = KRRCanvas::create(Rect::makeXYWH(0, 0, 100, 50));
    EXPECT_EQ(canvas->scale(), 1.0f);
    EXPECT_TRUE(canvas->usesCompositor());
    EXPECT_EQ(canvas->storedRenderingDestination(), KRRRenderingDestinationCompositor);
    EXPECT_EQ(canvas->renderingDestination(), KRRRenderingDestinationCompositor);
    ASSERT_TRUE(canvas->backgroundColor());
    EXPECT_TRUE(canvas->backgroundColor()->isEqual(Color::white().get()));
    EXPECT_EQ(canvas->bitmapImageQuality(), 2);
    EXPECT_EQ(canvas->chartQuality(), 2);
    EXPECT_EQ(canvas->bitmapRenderingQualityInfo(), nullptr);
    EXPECT_FALSE(canvas->isStatic());
    EXPECT_FALSE(canvas->rendersBlackAndWhite());
    EXPECT_EQ(canvas->isAccelerated(),
              UserDefaults::standard().boolForKey(QStringLiteral("KRRAcceleratedCanvas")));
    EXPECT_EQ(canvas->isOpaque(), canvas->isAccelerated());
    EXPECT_TRUE(canvas->isFlipped());
    EXPECT_TRUE(canvas->scaleShadowsWhenZooming());
    EXPECT_FALSE(canvas->additionalShadowTransform());
    EXPECT_EQ(canvas->objectsToRender()->count(), 0u);
}

TEST(KRRCanvasTest, TheDestinationIsNonScreenWhileDrawingIntoAPDFWriter)
{
    Ref<KRRCanvas> canvas = KRRCanvas::create(Rect::makeXYWH(0, 0, 100, 50));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        Ref<GraphicsContext> pdf = GraphicsContext::makeForPDFWriter(&writer);
        CurrentGraphicsContextScope current(pdf.get(), false);
        EXPECT_EQ(canvas->renderingDestination(), KRRRenderingDestinationNonScreen);
        EXPECT_EQ(canvas->storedRenderingDestination(), KRRRenderingDestinationCompositor);
        pdf->flush();
    }
    EXPECT_EQ(canvas->renderingDestination(), KRRRenderingDestinationCompositor);

    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    Ref<GraphicsContext> bitmap = GraphicsContext::makeForImage(&image);
    CurrentGraphicsContextScope current(bitmap.get(), false);
    EXPECT_EQ(canvas->renderingDestination(), KRRRenderingDestinationCompositor) << "bitmaps count as screen";
}

TEST(KRRCanvasTest, TurningTheCompositorOffLeavesANonCompositorDestinationAlone)
{
    struct Case {
        const char* name;
        int stored;
        int after;
    };
    const Case cases[] = {{"compositor", KRRRenderingDestinationCompositor, KRRRenderingDestinationDirect},
                          {"non-screen", KRRRenderingDestinationNonScreen, KRRRenderingDestinationNonScreen}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<KRRCanvas> canvas = KRRCanvas::create(Rect::makeXYWH(0, 0, 10, 10));
        canvas->setAccelerated(true);
        canvas->setRenderingDestination(c.stored);
        canvas->setUsesCompositor(false);
        EXPECT_EQ(canvas->storedRenderingDestination(), c.after);
        EXPECT_FALSE(canvas->isAccelerated());
    }

    // Turning it on again invalidates what the canvas draws.
    Ref<RecordingCanvas> canvas = RecordingCanvas::make();
    Ref<FilledRenderable> renderable = FilledRenderable::make(Rect::makeXYWH(0, 0, 10, 10));
    renderable->setCanvas(canvas.get());
    canvas->objects->addObject(renderable);
    canvas->setUsesCompositor(false);
    canvas->reset();
    canvas->setUsesCompositor(true);
    EXPECT_EQ(canvas->storedRenderingDestination(), KRRRenderingDestinationCompositor);
    EXPECT_EQ(canvas->invalidations, 1);
    EXPECT_TRUE(renderable->layer()->isCompletelyInvalid());
    renderable->setCanvas(nullptr);
}

TEST(KRRCanvasTest, BlendingAndFontSmoothingFollowTheirDefaultsWhenAbsent)
{
    UserDefaults& defaults = UserDefaults::standard();
    if (!defaults.objectForKey(QStringLiteral("KRRFontSmoothing")))
        EXPECT_TRUE(KRRCanvas::allowsFontSmoothing());
    if (!defaults.objectForKey(QStringLiteral("KRRBlending")))
        EXPECT_FALSE(KRRCanvas::allowsBlending());
    if (!(defaults.doubleForKey(QStringLiteral("KRRFontSmoothingShutOffThreshold")) > 0))
        EXPECT_EQ(KRRCanvas::fontSmoothingShutOffThreshold(), 0.1);

    // Subcompositing needs the compositor and acceleration.
    Ref<KRRCanvas> canvas = KRRCanvas::create(Rect::makeXYWH(0, 0, 10, 10));
    canvas->setAccelerated(false);
    EXPECT_FALSE(canvas->supportsSubcompositing());
    canvas->setAccelerated(true);
    EXPECT_EQ(canvas->supportsSubcompositing(), KRRCanvas::allowsBlending() || KRRCanvas::allowsFontSmoothing());
}

TEST(KRRCanvasTest, DirectDrawingSkipsRenderablesOutsideTheUpdateRect)
{
    Ref<RecordingCanvas> canvas = RecordingCanvas::make(Rect::makeXYWH(0, 0, 40, 20));
    canvas->setUsesCompositor(false);
    Ref<FilledRenderable> left = FilledRenderable::make(Rect::makeXYWH(0, 0, 10, 10));
    Ref<FilledRenderable> right = FilledRenderable::make(Rect::makeXYWH(30, 0, 10, 10));
    canvas->objects->addObject(left);
    canvas->objects->addObject(right);

    const QImage image = canvasTestDrawDirect(*canvas, Rect::makeXYWH(0, 0, 20, 20));
    EXPECT_EQ(left->passes.size(), 1u);
    EXPECT_TRUE(right->passes.empty());
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(15, 15), qRgb(255, 255, 255)) << "the background fills the update rect";
    EXPECT_EQ(qAlpha(image.pixel(35, 5)), 0) << "nothing outside it";

    canvas->setBackgroundColor(Ref<Color>());
    const QImage bare = canvasTestDrawDirect(*canvas, Rect::makeXYWH(0, 0, 20, 20));
    EXPECT_EQ(qAlpha(bare.pixel(15, 15)), 0);
}

TEST(KRRCanvasTest, ABitmapQualityBelowFullMakesAQualityInfoForTheRenderablesDrawn)
{
    Ref<RecordingCanvas> canvas = RecordingCanvas::make(Rect::makeXYWH(0, 0, 40, 20));
    canvas->setUsesCompositor(false);
    Ref<FilledRenderable> inside = FilledRenderable::make(Rect::makeXYWH(0, 0, 10, 10));
    Ref<FilledRenderable> outside = FilledRenderable::make(Rect::makeXYWH(30, 0, 10, 10));
    canvas->objects->addObject(inside);
    canvas->objects->addObject(outside);
    canvasTestDrawDirect(*canvas, Rect::makeXYWH(0, 0, 20, 20));
    EXPECT_EQ(canvas->bitmapRenderingQualityInfo(), nullptr) << "full quality needs no info";

    canvas->setBitmapImageQuality(1);
    canvas->setScale(2.0f, false);
    canvasTestDrawDirect(*canvas, Rect::makeXYWH(0, 0, 10, 10));
    ASSERT_TRUE(canvas->bitmapRenderingQualityInfo());
    EXPECT_EQ(canvas->bitmapRenderingQualityInfo()->quality(), 1);
    EXPECT_EQ(canvas->bitmapRenderingQualityInfo()->canvasScale(), 2.0f);
    EXPECT_EQ(inside->qualityInfos, 1);
    EXPECT_EQ(outside->qualityInfos, 0);
}

TEST(KRRCanvasTest, CompositingWithoutAccelerationIsReportedAndDrawsNothing)
{
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    Ref<RecordingCanvas> canvas = RecordingCanvas::make(Rect::makeXYWH(0, 0, 20, 20));
    canvas->setAccelerated(false);
    Ref<FilledRenderable> renderable = FilledRenderable::make(Rect::makeXYWH(0, 0, 10, 10));
    canvas->objects->addObject(renderable);
    const QImage image = canvasTestDrawDirect(*canvas, Rect::makeXYWH(0, 0, 20, 20));
    EXPECT_TRUE(renderable->passes.empty());
    EXPECT_EQ(qAlpha(image.pixel(5, 5)), 0);
    EXPECT_EQ(log.messages().filter(QStringLiteral("Canvas no longer works in non-accelerated composited mode.")).size(),
              1);
}

TEST(KRRCanvasTest, AnUnmatchedSubcompositeInvalidationSubcompositesTheRenderableAfresh)
{
    Ref<KRRCanvas> canvas = KRRCanvas::create(Rect::makeXYWH(0, 0, 20, 20));
    Ref<FilledRenderable> renderable = FilledRenderable::make(Rect::makeXYWH(0, 0, 10, 10));
    renderable->setCanvas(canvas.get());
    // There is no snapshot of a layout yet, so the canvas falls back on the next draw: every
    // erase of the renderable ends there.
    canvas->invalidateSubcompositedRenderablesAbove(renderable.get(), Rect::makeXYWH(0, 0, 5, 5));
    EXPECT_EQ(renderable->subcompositeFallbacks, 1);
    renderable->setOpacity(0.25f);
    EXPECT_EQ(renderable->subcompositeFallbacks, 2);
    renderable->setCanvas(nullptr);
}

// The direct path that printing and web-image export take: a red square at half opacity with a
// black shadow falling down and to the right, over the white background. The reference was
// made once from this drawing and checked by eye: white all round, the square pink (red at half
// over white) where no shadow lies beneath it, a darker red where the shadow shows through it, and
// a soft grey shadow beyond its lower-right edges.
TEST(KRRCanvasTest, TheDirectPathDrawsAShadowedHalfOpaqueRenderableAsItsReference)
{
    Ref<RecordingCanvas> canvas = RecordingCanvas::make(Rect::makeXYWH(0, 0, 64, 64));
    canvas->setUsesCompositor(false);
    Ref<FilledRenderable> renderable = FilledRenderable::make(Rect::makeXYWH(16, 16, 24, 24));
    renderable->setOpacity(0.5f);
    renderable->setShadow(KRRShadow::create(45, 8, 3, 1.0f, Color::black().get()).get());
    renderable->setCanvas(canvas.get());
    canvas->objects->addObject(renderable);
    const QImage image = canvasTestDrawDirect(*canvas, canvas->bounds());
    renderable->setCanvas(nullptr);

    // What the reference must show, whatever the file holds.
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(61, 61), qRgb(255, 255, 255));
    EXPECT_LE(pigmaratest::channelDistance(image.pixel(18, 18), qRgb(255, 128, 128)), 2) << "half red over white";
    const QRgb overShadow = image.pixel(34, 34);
    EXPECT_GT(qRed(overShadow), 100);
    EXPECT_LT(qRed(overShadow), 220) << "the shadow shows through the half-opaque square";
    EXPECT_LT(qGreen(overShadow), 100);
    const QRgb shadow = image.pixel(44, 44);
    EXPECT_LT(qRed(shadow), 200);
    EXPECT_LE(std::abs(qRed(shadow) - qGreen(shadow)), 1) << "the shadow is grey";
    EXPECT_EQ(qGreen(shadow), qBlue(shadow));
    EXPECT_EQ(image.pixel(10, 44), qRgb(255, 255, 255)) << "nothing falls to the lower left";

    const int distance = pigmaratest::distanceFromReference(image, QStringLiteral("canvas-direct-shadowed-half-opaque.png"));
    EXPECT_GE(distance, 0) << "missing reference";
    EXPECT_LE(distance, 2);
}

namespace {

class CanvasTestClipView : public View {
public:
    static Ref<CanvasTestClipView> make(const Rect& frame)
    {
        return Ref<CanvasTestClipView>::adopt(new CanvasTestClipView(frame));
    }
    bool isFlipped() const override { return true; }

protected:
    explicit CanvasTestClipView(const Rect& frame) : View(frame) {}
    ~CanvasTestClipView() override = default;
};

} // namespace

TEST(KRRCanvasTest, ZoomingKeepsTheVisibleCentreAndTellsEveryRegisteredRenderableOnce)
{
    Ref<CanvasTestClipView> clip = CanvasTestClipView::make(Rect::makeXYWH(0, 0, 200, 150));
    Ref<RecordingCanvas> canvas = RecordingCanvas::make(Rect::makeXYWH(0, 0, 400, 300));
    clip->addSubview(canvas.get());
    clip->setBoundsOrigin({50, 40});
    EXPECT_EQ(canvas->visibleRect(), Rect::makeXYWH(50, 40, 200, 150));

    Ref<FilledRenderable> drawn = FilledRenderable::make(Rect::makeXYWH(0, 0, 10, 10));
    Ref<FilledRenderable> registeredOnly = FilledRenderable::make(Rect::makeXYWH(20, 0, 10, 10));
    drawn->setCanvas(canvas.get());
    registeredOnly->setCanvas(canvas.get());
    canvas->objects->addObject(drawn);
    KRRCompositorLayer* oldLayer = drawn->layer();
    Ref<KRRCompositorLayer> keepOld = Ref<KRRCompositorLayer>::retain(oldLayer);

    canvas->setScale(2.0f);
    EXPECT_EQ(canvas->scale(), 2.0f);
    EXPECT_EQ(canvas->viewScaleWithoutUserSpaceScale(), 2.0f);
    EXPECT_EQ(canvas->viewScale(), 2.0f * canvas->userSpaceScaleFactor());
    EXPECT_EQ(canvas->frame(), Rect::makeXYWH(0, 0, 800, 600));
    EXPECT_EQ(canvas->bounds().size, (Size{400, 300})) << "canvas units stay";
    const Rect visible = canvas->visibleRect();
    EXPECT_EQ(visible.size, (Size{100, 75}));
    EXPECT_EQ(KRRCenterOfRect(visible), (Point{150, 115}));
    EXPECT_EQ(drawn->viewScaleChanges, 1);
    EXPECT_EQ(registeredOnly->viewScaleChanges, 1);
    EXPECT_NE(drawn->layer(), oldLayer) << "the layers of what is drawn start afresh";
    EXPECT_TRUE(canvas->needsDisplay());

    // Without keeping the centre the frame is the caller's.
    canvas->setScale(1.0f, false);
    EXPECT_EQ(canvas->frame(), Rect::makeXYWH(0, 0, 800, 600));
    EXPECT_EQ(canvas->bounds().size, (Size{800, 600}));
    EXPECT_EQ(drawn->viewScaleChanges, 2);
    drawn->setCanvas(nullptr);
    registeredOnly->setCanvas(nullptr);
}

namespace {

class CanvasTestOpaqueRenderable : public FilledRenderable {
public:
    static Ref<CanvasTestOpaqueRenderable> make(const Rect& rect)
    {
        Ref<CanvasTestOpaqueRenderable> renderable = Ref<CanvasTestOpaqueRenderable>::adopt(new CanvasTestOpaqueRenderable);
        renderable->placeAt(rect);
        return renderable;
    }
    bool canSubcomposite() const override { return false; }

protected:
    ~CanvasTestOpaqueRenderable() override = default;
};

/// Text-like: smoothed where it can be, so the layout gives it its flags.
class CanvasTestSmoothableRenderable : public FilledRenderable {
public:
    static Ref<CanvasTestSmoothableRenderable> make(const Rect& rect)
    {
        Ref<CanvasTestSmoothableRenderable> renderable = Ref<CanvasTestSmoothableRenderable>::adopt(new CanvasTestSmoothableRenderable);
        renderable->placeAt(rect);
        return renderable;
    }
    bool isSmoothable() const override { return true; }

protected:
    ~CanvasTestSmoothableRenderable() override = default;
};

} // namespace

TEST(KRRCanvasTest, LayoutMarksWhatLiesAboveARenderableThatCannotBeSubcomposited)
{
    Ref<RecordingCanvas> canvas = RecordingCanvas::make(Rect::makeXYWH(0, 0, 100, 100));
    Ref<CanvasTestOpaqueRenderable> bottom = CanvasTestOpaqueRenderable::make(Rect::makeXYWH(0, 0, 30, 30));
    Ref<FilledRenderable> overlapping = CanvasTestSmoothableRenderable::make(Rect::makeXYWH(20, 20, 30, 30));
    Ref<FilledRenderable> apart = CanvasTestSmoothableRenderable::make(Rect::makeXYWH(60, 60, 10, 10));
    canvas->objects->addObject(bottom);
    canvas->objects->addObject(overlapping);
    canvas->objects->addObject(apart);

    canvas->setAccelerated(false);
    canvas->layoutIfNeeded();
    EXPECT_FALSE(overlapping->isAboveNonSubcompositableRenderable()) << "no layout without subcompositing";

    canvas->setAccelerated(true);
    // A user who switched both blending and font smoothing off has no subcompositing at all.
    const bool subcompositing = canvas->supportsSubcompositing();
    canvas->layoutIfNeeded();
    EXPECT_FALSE(bottom->isAboveNonSubcompositableRenderable());
    EXPECT_EQ(overlapping->isAboveNonSubcompositableRenderable(), subcompositing);
    EXPECT_FALSE(apart->isAboveNonSubcompositableRenderable());
}
