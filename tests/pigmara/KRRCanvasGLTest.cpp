// Composited frames of an accelerated canvas, their read-back, captures and the display link.
// These run on the virtual X server of the test launcher; without GL they fail.

#include "KRRCanvas.h"

#include "KRRCompositorLayer.h"
#include "KRRFastAxisAlignedRectRenderable.h"
#include "KRRGLUtility.h"
#include "KRRShadow.h"
#include "KRRTile.h"
#include "PigmaraTestSupport.h"

#include "KRXSessionContext.h"

#include "TestSupport.h"

#include "BitmapImageRep.h"
#include "Color.h"
#include "DisplayLink.h"
#include "GLContext.h"
#include "GraphicsContext.h"
#include "Image.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <algorithm>
#include <memory>
#include <thread>

using pigmaratest::FilledRenderable;
using pigmaratest::RecordingCanvas;

namespace {

/// Blending is a per-process setting read once; the blending frames below need it on. Nothing
/// else in this suite depends on it being off.
class CanvasGLBlendingEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        Ref<MutableDictionary> defaults = MutableDictionary::make();
        defaults->setObject(Number::fromBool(true), QStringLiteral("KRRBlending"));
        UserDefaults::standard().registerDefaults(*defaults);
    }
};
[[maybe_unused]] ::testing::Environment* const kCanvasGLBlending
    = ::testing::AddGlobalTestEnvironment(new CanvasGLBlendingEnvironment);

/// Counts its blits and whether the session clipped them; a blending one draws nothing itself.
class GLTestRenderable : public FilledRenderable {
public:
    static Ref<GLTestRenderable> make(const Rect& rect, bool blends = false)
    {
        Ref<GLTestRenderable> renderable = Ref<GLTestRenderable>::adopt(new GLTestRenderable);
        renderable->placeAt(rect);
        renderable->blends = blends;
        return renderable;
    }
    bool hasBlend() const override { return blends; }
    void blit() override
    {
        ++blits;
        clippedBlits += canvas() && canvas()->sessionContext() && canvas()->sessionContext()->isClipped() ? 1 : 0;
        if (!blends)
            FilledRenderable::blit();
    }
    bool respondsToGetFrameForTime() const override { return true; }
    bool getFrameForTime(const DisplayLinkTime&) override
    {
        ++frameQuestions;
        return hasNewFrame.load();
    }
    bool respondsToVisualContextTask() const override { return true; }
    void visualContextTask() override { ++visualTasks; }

    bool blends = false;
    int blits = 0;
    int clippedBlits = 0;
    std::atomic<int> frameQuestions{0};
    std::atomic<bool> hasNewFrame{false};
    int visualTasks = 0;

protected:
    GLTestRenderable() = default;
    ~GLTestRenderable() override = default;
};

/// The frame as the direct path draws it into a bitmap of device pixels.
QImage canvasGLSoftwareComposite(KRRCanvas& canvas, Size pixels)
{
    QImage image(int(pixels.width), int(pixels.height), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const int destination = canvas.storedRenderingDestination();
    canvas.setRenderingDestination(KRRRenderingDestinationDirect);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
        context->translateCTM(0, pixels.height);
        context->scaleCTM(1, -1);
        const float scale = canvas.viewScale();
        context->scaleCTM(scale, scale);
        const Rect visible = canvas.visibleRect();
        context->translateCTM(-visible.minX(), -visible.minY());
        CurrentGraphicsContextScope current(context.get(), true);
        canvas.drawRect(visible);
        context->flush();
    }
    canvas.setRenderingDestination(destination);
    return image;
}

class CanvasGLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        canvas = RecordingCanvas::make(Rect::makeXYWH(0, 0, 200, 100));
        canvas->setUsesCompositor(true);
        canvas->setAccelerated(true);
        ASSERT_TRUE(canvas->openGLContext()) << "no GL: these tests need an X server with GL (run them through ctest)";
    }
    void TearDown() override
    {
        for (const Ref<Object>& object : *canvas->objects) {
            if (auto* renderable = objectCast<KRRRenderable>(object.get()))
                renderable->setCanvas(nullptr);
        }
        canvas = nullptr;
    }
    template <class T>
    T* add(Ref<T> renderable)
    {
        renderable->setCanvas(canvas.get());
        canvas->objects->addObject(renderable);
        return renderable.get();
    }
    Ref<BitmapImageRep> frame()
    {
        canvas->layoutIfNeeded();
        canvas->acceleratedCompositeRect(canvas->visibleRect());
        return canvas->imageRepFromFrame(Rect::make(Point::zero(), canvas->_sessionDisplaySize()));
    }

    Ref<RecordingCanvas> canvas;
};

} // namespace

TEST_F(CanvasGLTest, AReadBackIsOpaqueRowsOfRedGreenBlueAlpha)
{
    canvas->setBackgroundColor(Color::calibratedRGB(0, 0, 1, 0));
    frame();
    Ref<BitmapImageRep> rep = canvas->imageRepFromFrame(Rect::makeXYWH(0, 0, 2, 1));
    ASSERT_TRUE(rep);
    EXPECT_EQ(rep->pixelsWide(), 2);
    EXPECT_EQ(rep->pixelsHigh(), 1);
    EXPECT_EQ(rep->bytesPerRow(), 8);
    const std::uint8_t* bytes = rep->bitmapData();
    EXPECT_EQ(bytes[3], 255);
    EXPECT_EQ(bytes[7], 255);
    EXPECT_EQ(bytes[2], 255) << "blue comes third; transparent regions read as the clear colour";
    EXPECT_EQ(bytes[0], 0);
}

TEST_F(CanvasGLTest, AFrameAtZoomTwoEqualsTheSoftwareComposite)
{
    canvas = RecordingCanvas::make(Rect::makeXYWH(0, 0, 1400, 700));
    canvas->setUsesCompositor(true);
    canvas->setAccelerated(true);
    canvas->setScale(2.0f, false);
    const Rect visible = canvas->visibleRect();
    ASSERT_EQ(visible, Rect::makeXYWH(0, 0, 700, 350));
    GLTestRenderable* shadowed = add(GLTestRenderable::make(Rect::makeXYWH(10, 10, 30, 20)));
    shadowed->setShadow(KRRShadow::create(315, 4, 3, 0.8f, Color::black().get()).get());
    shadowed->setAllowsSharedTiles(false);
    GLTestRenderable* shared = add(GLTestRenderable::make(Rect::makeXYWH(60, 20, 12, 12)));
    shared->color = Color::calibratedRGB(0.1f, 0.7f, 0.2f, 0.6f);
    shared->setAllowsSharedTiles(true);
    // Wider than a tile in device pixels.
    const float wide = float(KRRTile::tileSize()) / 2 + 40;
    ASSERT_LT(wide + 40, visible.width()) << "the frame shows all of it";
    GLTestRenderable* tiled = add(GLTestRenderable::make(Rect::makeXYWH(40, 60, wide, 60)));
    tiled->color = Color::calibratedRGB(0.9f, 0.8f, 0.1f, 1);
    tiled->setAllowsTiling(true);
    tiled->layer()->setTilingMode(1);
    tiled->setAllowsSharedTiles(false);

    Ref<BitmapImageRep> rep = frame();
    ASSERT_TRUE(rep);
    EXPECT_GT(tiled->layer()->activeTiles().count(), 1u) << "the wide renderable spans tiles";
    const QImage gl = rep->toImage();
    std::unique_ptr<KRRCanvas::LayerImage> layer = canvas->layerForCanvasInRect(visible, false);
    ASSERT_EQ(gl.width() + 1, layer->info.clipMaxX + 1);
    ASSERT_EQ(gl.height() + 1, layer->info.clipMaxY + 1);
    const QImage software(layer->colorData.data(), gl.width() + 1, gl.height() + 1, layer->info.colorBytesPerRow,
                          QImage::Format_ARGB32_Premultiplied);
    int off = 0;
    for (int y = 0; y < gl.height(); ++y) {
        for (int x = 0; x < gl.width(); ++x) {
            if (pigmaratest::channelDistance(gl.pixel(x, y), software.pixel(x, y)) > 2)
                ++off;
        }
    }
    EXPECT_LE(off, gl.width() * gl.height() / 200) << off << " pixels differ by more than 2";
    EXPECT_EQ(gl.pixel(50, 30) & 0xFFFFFF, 0xFF0000u) << "the shadowed shape is there";
    EXPECT_TRUE(gl.pixel(84, 64) != 0xFFFFFFFFu || gl.pixel(84, 16) != 0xFFFFFFFFu) << "its shadow too";
}

TEST_F(CanvasGLTest, TheSoftwareCompositeIsOneLargerThanTheScaledRectAndOpaqueWithoutAlpha)
{
    std::unique_ptr<KRRCanvas::LayerImage> layer = canvas->layerForCanvasInRect(Rect::makeXYWH(0, 0, 10.6f, 4.2f), false);
    EXPECT_EQ(layer->info.clipMinX, 0);
    EXPECT_EQ(layer->info.clipMaxX, 10);
    EXPECT_EQ(layer->info.clipMinY, 0);
    EXPECT_EQ(layer->info.clipMaxY, 4);
    EXPECT_EQ(layer->info.colorBytesPerRow, 48);
    const QImage image(layer->colorData.data(), 11, 5, layer->info.colorBytesPerRow, QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(image.pixel(10, 4), 0xFFFFFFFFu) << "uncovered pixels are opaque white";
    std::unique_ptr<KRRCanvas::LayerImage> clear = canvas->layerForCanvasInRect(Rect::makeXYWH(0, 0, 10.6f, 4.2f), true);
    const QImage transparent(clear->colorData.data(), 11, 5, clear->info.colorBytesPerRow, QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(transparent.pixel(10, 4), 0u);
}

TEST_F(CanvasGLTest, BlendedRenderablesAboveClipWhatIsBlittedBelowThem)
{
    ASSERT_TRUE(KRRCanvas::allowsBlending());
    GLTestRenderable* covered = add(GLTestRenderable::make(Rect::makeXYWH(10, 10, 20, 20)));
    GLTestRenderable* half = add(GLTestRenderable::make(Rect::makeXYWH(100, 10, 40, 20)));
    add(GLTestRenderable::make(Rect::makeXYWH(0, 0, 50, 50), true));
    add(GLTestRenderable::make(Rect::makeXYWH(100, 0, 20, 50), true));
    Ref<BitmapImageRep> rep = frame();
    ASSERT_TRUE(rep);
    EXPECT_EQ(covered->blits, 0) << "wholly covered: not blitted";
    EXPECT_EQ(half->blits, 1);
    EXPECT_EQ(half->clippedBlits, 1);
    const QImage image = rep->toImage();
    EXPECT_EQ(image.pixel(110, 20) & 0xFFFFFF, 0xFFFFFFu) << "the covered half is not drawn";
    EXPECT_EQ(image.pixel(130, 20) & 0xFFFFFF, 0xFF0000u) << "the other half is";
    EXPECT_FALSE(canvas->sessionContext()->isClipped()) << "every clip is popped";
}

TEST_F(CanvasGLTest, ASlowPreparationTurnsFontSmoothingOffAtTheNextLayout)
{
    add(GLTestRenderable::make(Rect::makeXYWH(10, 10, 20, 20)));
    double now = 100;
    double step = 0;
    canvas->setPreparationClock([&] {
        const double answer = now;
        now += step;
        return answer;
    });
    canvas->setOptimizesForResponsiveness(true);
    struct Case {
        double seconds;
        bool disabled;
    };
    for (const Case& c : {Case{0.05, false}, Case{0.15, true}}) {
        step = c.seconds;
        frame();
        EXPECT_NEAR(canvas->lastPrepareToDrawDuration(), c.seconds, 1e-9);
        canvas->layoutIfNeeded();
        EXPECT_EQ(canvas->fontSmoothingTemporarilyDisabled(), c.disabled) << c.seconds;
    }
    canvas->setOptimizesForResponsiveness(false);
    EXPECT_FALSE(canvas->fontSmoothingTemporarilyDisabled());
    frame();
    EXPECT_EQ(canvas->lastPrepareToDrawDuration(), 0) << "not measured unless optimising";
}

TEST_F(CanvasGLTest, CapturesNestAndAnImbalancedEndIsReported)
{
    add(GLTestRenderable::make(Rect::makeXYWH(10, 10, 20, 20)));
    frame();
    canvas->beginCapturingContentImage();
    canvas->beginCapturingContentImage();
    ASSERT_TRUE(canvas->capturedContentImage());
    EXPECT_EQ(canvas->capturedContentImage()->bitmap().size(), QSize(200, 100));
    EXPECT_EQ(canvas->capturedContentImage()->bitmap().pixel(15, 15) & 0xFFFFFF, 0xFF0000u);
    canvas->endCapturingContentImage();
    EXPECT_TRUE(canvas->capturedContentImage()) << "one capture is still open";
    canvas->endCapturingContentImage();
    EXPECT_FALSE(canvas->capturedContentImage());

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    canvas->endCapturingContentImage();
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Imbalanced call to -[KRRCanvas endCapturingContentImage]")));
    canvas->beginCapturingContentImage();
    EXPECT_TRUE(canvas->capturedContentImage()) << "the count stayed at 0";
    canvas->endCapturingContentImage();

    // Not accelerated: the count nests, but no picture is made.
    canvas->setAccelerated(false);
    canvas->beginCapturingContentImage();
    EXPECT_FALSE(canvas->capturedContentImage());
    canvas->endCapturingContentImage();
}

TEST_F(CanvasGLTest, ScreenUpdatesAreHeldOnceAndGivenBackOnce)
{
    KRRCanvas::disableScreenUpdates();
    KRRCanvas::disableScreenUpdates();
    EXPECT_TRUE(KRRCanvas::screenUpdatesDisabled());
    KRRCanvas::enableScreenUpdatesIfNeeded();
    EXPECT_FALSE(KRRCanvas::screenUpdatesDisabled());
}

TEST_F(CanvasGLTest, ARenderableWithANewFrameIsInvalidatedOnTheMainThread)
{
    GLTestRenderable* movie = add(GLTestRenderable::make(Rect::makeXYWH(10, 10, 20, 20)));
    GLTestRenderable* still = add(GLTestRenderable::make(Rect::makeXYWH(50, 10, 20, 20)));
    movie->hasNewFrame = true;
    movie->layer()->setNeedsDisplay(false);
    still->layer()->setNeedsDisplay(false);
    std::thread link([this] { canvas->p_renderTime(DisplayLinkTime{1.0, 1.0 / 60}); });
    link.join();
    EXPECT_FALSE(movie->layer()->isInvalid()) << "nothing happens on the display link's thread";
    EXPECT_EQ(movie->frameQuestions, 1);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(movie->layer()->isInvalid());
    EXPECT_FALSE(still->layer()->isInvalid());
    EXPECT_EQ(movie->visualTasks, 1) << "outside a visible window frame sources are serviced";
}

TEST_F(CanvasGLTest, TearingCanvasesDownDuringCallbacksNeverDeadlocks)
{
    for (int round = 0; round < 200; ++round) {
        Ref<RecordingCanvas> shortLived = RecordingCanvas::make(Rect::makeXYWH(0, 0, 20, 20));
        Ref<GLTestRenderable> movie = GLTestRenderable::make(Rect::makeXYWH(0, 0, 10, 10));
        movie->hasNewFrame = true;
        movie->setCanvas(shortLived.get());
        ASSERT_TRUE(shortLived->displayLink());
        // Wait for the link's own thread to be calling back, then tear the canvas down under it.
        while (movie->frameQuestions.load() == 0)
            std::this_thread::yield();
        shortLived->lockDisplayLink();
        shortLived->unlockDisplayLink();
        shortLived = nullptr;
        EXPECT_EQ(movie->canvas(), nullptr);
    }
    // What the links queued for canvases now gone finds them gone.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

TEST_F(CanvasGLTest, ANewDisplayLinkAnimatesAgainAfterTheOldOneWasCleanedUp)
{
    GLTestRenderable* movie = add(GLTestRenderable::make(Rect::makeXYWH(10, 10, 20, 20)));
    ASSERT_TRUE(canvas->displayLink());
    canvas->p_cleanUpDisplayLink();
    const int asked = movie->frameQuestions.load();
    EXPECT_EQ(canvas->p_renderTime(DisplayLinkTime{}), 0);
    EXPECT_EQ(movie->frameQuestions.load(), asked) << "a cleaned-up link's callbacks do nothing";
    ASSERT_TRUE(canvas->displayLink());
    canvas->p_renderTime(DisplayLinkTime{});
    EXPECT_GT(movie->frameQuestions.load(), asked);
    canvas->p_cleanUpDisplayLink();

    canvas->setIsStatic(true);
    EXPECT_FALSE(canvas->displayLink()) << "a static canvas has none";
}

TEST_F(CanvasGLTest, AFrameRedrawsAllThatMeetsTheVisibleRectWhateverTheUpdateRect)
{
    GLTestRenderable* left = add(GLTestRenderable::make(Rect::makeXYWH(10, 10, 20, 20)));
    GLTestRenderable* right = add(GLTestRenderable::make(Rect::makeXYWH(150, 10, 20, 20)));
    GLTestRenderable* outside = add(GLTestRenderable::make(Rect::makeXYWH(500, 10, 20, 20)));
    canvas->layoutIfNeeded();
    canvas->acceleratedCompositeRect(Rect::makeXYWH(0, 0, 40, 40));
    EXPECT_EQ(left->blits, 1);
    EXPECT_EQ(right->blits, 1);
    EXPECT_EQ(outside->blits, 0) << "outside the visible rect it takes no part";
    const QImage image = canvas->imageRepFromFrame(Rect::makeXYWH(0, 0, 200, 100))->toImage();
    EXPECT_EQ(image.pixel(160, 20) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(CanvasGLTest, TheFastRectangleDrawsOneQuadWithoutALayer)
{
    Ref<KRRFastAxisAlignedRectRenderable> rect = KRRFastAxisAlignedRectRenderable::create(Color::calibratedRGB(0, 0, 1));
    rect->setNaturalSize(Size::make(30, 20));
    rect->offsetTo(Point::make(40, 30));
    add(rect);
    const QImage image = frame()->toImage();
    EXPECT_EQ(rect->layer()->zoomFactor(), -1.0f) << "no layer is prepared";
    EXPECT_EQ(image.pixel(45, 35) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(image.pixel(69, 49) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(image.pixel(70, 35) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(image.pixel(45, 50) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(CanvasGLTest, AFrameRectangleFillsOnlyItsBorder)
{
    frame();
    ASSERT_TRUE(canvas->openGLContext()->makeCurrent());
    canvas->sessionContext()->applyOrthoProjection();
    KRRGLSetColor(*Color::calibratedRGB(0, 1, 0));
    KRRGLFrameRect(Rect::makeXYWH(10, 10, 40, 20), 3);
    const QImage image = canvas->imageRepFromFrame(Rect::makeXYWH(0, 0, 200, 100))->toImage();
    EXPECT_EQ(image.pixel(11, 20) & 0xFFFFFF, 0x00FF00u) << "left edge";
    EXPECT_EQ(image.pixel(48, 20) & 0xFFFFFF, 0x00FF00u) << "right edge";
    EXPECT_EQ(image.pixel(30, 11) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(image.pixel(30, 28) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(image.pixel(30, 20) & 0xFFFFFF, 0xFFFFFFu) << "the inside stays";
    EXPECT_EQ(image.pixel(52, 20) & 0xFFFFFF, 0xFFFFFFu) << "so does the outside";
}
