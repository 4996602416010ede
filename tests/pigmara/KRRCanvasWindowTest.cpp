// An accelerated canvas in a window: its GL surface, the frame-rate label, the display it follows,
// and a canvas on a platform without GL. These run on the virtual X server of the test launcher.

#include "KRRCanvas.h"

#include "KRRLabel.h"
#include "PigmaraTestSupport.h"

#include "ChildProcess.h"
#include "TestSupport.h"

#include "ClipView.h"
#include "Color.h"
#include "DisplayLink.h"
#include "GLContext.h"
#include "GLSurface.h"
#include "ImageFilterContext.h"
#include "Image.h"
#include "Screen.h"
#include "ScrollView.h"
#include "Timer.h"
#include "Window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

using pigmaratest::FilledRenderable;
using pigmaratest::RecordingCanvas;

namespace {

/// Records the displays asked for while a captured picture exists (whether Qt then paints at once
/// or in its next pass is its own affair) and whether the display link still ran then.
class WindowTestCanvas : public RecordingCanvas {
public:
    static Ref<WindowTestCanvas> make(const Rect& frame) { return Ref<WindowTestCanvas>::adopt(new WindowTestCanvas(frame)); }
    bool canDraw() const override
    {
        if (capturedContentImage()) {
            ++pictureDisplays;
            linkRanAtPicture = link && link->isRunning();
        }
        return RecordingCanvas::canDraw();
    }

    Ref<DisplayLink> link;
    mutable int pictureDisplays = 0;
    mutable bool linkRanAtPicture = false;

protected:
    explicit WindowTestCanvas(const Rect& frame) : RecordingCanvas(frame) {}
    ~WindowTestCanvas() override = default;
};

/// A canvas of 600 × 400 with a red square at (20, 20) and a blue one at (150, 120), shown in a
/// scroll view of 300 × 200 in a window.
struct ShownCanvas {
    ShownCanvas()
    {
        window = Window::create(Rect::makeXYWH(100, 100, 300, 200), 0);
        scrollView = ScrollView::create(Rect::makeXYWH(0, 0, 300, 200));
        canvas = WindowTestCanvas::make(Rect::makeXYWH(0, 0, 600, 400));
        canvas->setUsesCompositor(true);
        canvas->setAccelerated(true);
        red = add(Rect::makeXYWH(20, 20, 30, 30), Color::calibratedRGB(1, 0, 0));
        blue = add(Rect::makeXYWH(150, 120, 20, 20), Color::calibratedRGB(0, 0, 1));
        scrollView->setDocumentView(canvas.get());
        window->contentView()->addSubview(scrollView.get());
        window->orderFront();
        waitUntilExposed();
        settle();
    }
    /// An X server exposes a window some time after it is shown, and Qt paints nothing before.
    void waitUntilExposed()
    {
        QWidget* top = window->widget();
        QElapsedTimer waited;
        waited.start();
        while ((!top->windowHandle() || !top->windowHandle()->isExposed()) && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        exposed = top->windowHandle() && top->windowHandle()->isExposed();
    }
    ~ShownCanvas()
    {
        for (const Ref<Object>& object : *canvas->objects) {
            if (auto* renderable = objectCast<KRRRenderable>(object.get()))
                renderable->setCanvas(nullptr);
        }
        window->orderOut();
    }
    FilledRenderable* add(const Rect& rect, Ref<Color> color)
    {
        Ref<FilledRenderable> renderable = FilledRenderable::make(rect);
        renderable->color = std::move(color);
        renderable->setCanvas(canvas.get());
        canvas->objects->addObject(renderable);
        return renderable.get();
    }
    /// Runs the event loop until the surface has drawn a frame (or a few seconds have passed).
    void settle()
    {
        QElapsedTimer waited;
        waited.start();
        do {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        } while (!(canvas->glSurface() && canvas->glSurface()->existingContext() && canvas->sessionContext())
                 && waited.elapsed() < 5000);
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    Ref<Window> window;
    Ref<ScrollView> scrollView;
    Ref<WindowTestCanvas> canvas;
    FilledRenderable* red = nullptr;
    FilledRenderable* blue = nullptr;
    bool exposed = false;
};

/// The surface's place, in its parent widget's pixels, of a visible rect at scale 1.
QRect canvasWindowPixels(const Rect& visible)
{
    return QRect(int(visible.minX()), int(visible.minY()), int(visible.width()), int(visible.height()));
}

} // namespace

TEST(KRRCanvasWindowTest, AShownCanvasDrawsIntoAGLSurfaceKeptOverItsVisibleRect)
{
    ShownCanvas shown;
    ASSERT_TRUE(shown.exposed) << "the window was never exposed";
    KRRCanvas& canvas = *shown.canvas;
    GLSurface* surface = canvas.glSurface();
    ASSERT_TRUE(surface);
    ASSERT_TRUE(surface->isShown());
    ASSERT_TRUE(surface->isInitialized()) << "no GL: these tests need an X server with GL (run them through ctest)";
    EXPECT_EQ(surface->frame(), canvasWindowPixels(canvas.visibleRect()));
    ASSERT_TRUE(canvas.openGLContext());
    EXPECT_EQ(canvas.openGLContext(), surface->existingContext()) << "frames go into the surface, not an off-screen buffer";
    EXPECT_FALSE(canvas.openGLContext()->isOffscreen());

    QImage frame = surface->grabFrame();
    ASSERT_EQ(frame.size(), QSize(300, 200));
    EXPECT_EQ(frame.pixel(30, 30) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(frame.pixel(160, 130) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(frame.pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);

    // Scrolled: the surface follows the visible rect and shows what lies there now.
    shown.scrollView->contentView()->scrollToPoint(Point::make(140, 110));
    shown.settle();
    const Rect visible = canvas.visibleRect();
    ASSERT_EQ(visible.origin, Point::make(140, 110));
    EXPECT_EQ(surface->frame(), canvasWindowPixels(visible));
    frame = surface->grabFrame();
    EXPECT_EQ(frame.pixel(20, 20) & 0xFFFFFF, 0x0000FFu) << "the blue square at the visible origin + (10, 10)";
    EXPECT_EQ(frame.pixel(60, 60) & 0xFFFFFF, 0xFFFFFFu);

    // A change redraws through the surface.
    shown.blue->color = Color::calibratedRGB(0, 1, 0);
    shown.blue->invalidate();
    shown.settle();
    EXPECT_EQ(surface->grabFrame().pixel(20, 20) & 0xFFFFFF, 0x00FF00u);
}

TEST(KRRCanvasWindowTest, ACapturedPictureShowsInPlaceOfTheSurface)
{
    ShownCanvas shown;
    ASSERT_TRUE(shown.exposed);
    KRRCanvas& canvas = *shown.canvas;
    ASSERT_TRUE(canvas.glSurface() && canvas.glSurface()->isShown());
    canvas.beginCapturingContentImage();
    ASSERT_TRUE(canvas.capturedContentImage());
    EXPECT_EQ(canvas.capturedContentImage()->bitmap().pixel(30, 30) & 0xFFFFFF, 0xFF0000u)
        << "the picture is the surface's last frame";
    EXPECT_FALSE(canvas.glSurface()->isShown()) << "the window's own drawing shows the picture";
    canvas.endCapturingContentImage();
    EXPECT_TRUE(canvas.glSurface()->isShown());

    // Off the compositor the surface goes out of the way and its context with it.
    canvas.setUsesCompositor(false);
    EXPECT_FALSE(canvas.glSurface()->isShown());
    EXPECT_FALSE(canvas.hasOpenGLContext());
}

TEST(KRRCanvasWindowTest, MiniaturizingCapturesThePictureAndClosingShowsItBeforeTheLinkStops)
{
    ShownCanvas shown;
    ASSERT_TRUE(shown.exposed);
    WindowTestCanvas& canvas = *shown.canvas;
    ASSERT_TRUE(canvas.glSurface() && canvas.glSurface()->isShown());

    canvas.setIsStatic(true);
    shown.window->miniaturize(nullptr);
    EXPECT_FALSE(canvas.capturedContentImage()) << "a static canvas takes no picture";
    shown.window->deminiaturize(nullptr);
    canvas.setIsStatic(false);
    shown.settle();

    shown.window->miniaturize(nullptr);
    ASSERT_TRUE(canvas.capturedContentImage());
    EXPECT_EQ(canvas.capturedContentImage()->bitmap().pixel(30, 30) & 0xFFFFFF, 0xFF0000u);
    EXPECT_FALSE(KRRCanvas::screenUpdatesDisabled()) << "the hold ends with the handler";
    shown.window->deminiaturize(nullptr);
    EXPECT_FALSE(canvas.capturedContentImage());
    shown.waitUntilExposed();
    ASSERT_TRUE(shown.exposed);
    shown.settle();

    canvas.link = Ref<DisplayLink>::retain(canvas.displayLink());
    ASSERT_TRUE(canvas.link && canvas.link->isRunning());
    canvas.pictureDisplays = 0;
    shown.window->close();
    EXPECT_GE(canvas.pictureDisplays, 1) << "the window is given the picture";
    EXPECT_TRUE(canvas.linkRanAtPicture) << "drawn before the link stopped";
    EXPECT_FALSE(canvas.link->isRunning());
    EXPECT_FALSE(canvas.capturedContentImage());

    // A window that is not visible only stops the link.
    ASSERT_TRUE(canvas.displayLink());
    canvas.link = Ref<DisplayLink>::retain(canvas.displayLink());
    canvas.pictureDisplays = 0;
    shown.window->close();
    EXPECT_EQ(canvas.pictureDisplays, 0);
    EXPECT_FALSE(canvas.link->isRunning());
}

TEST(KRRCanvasWindowTest, TheFrameRateLabelAndItsTimerLiveWhileShownInAWindow)
{
    Ref<RecordingCanvas> canvas = RecordingCanvas::make(Rect::makeXYWH(0, 0, 200, 100));
    canvas->setUsesCompositor(true);
    canvas->setAccelerated(true);
    double now = 10;
    canvas->setPreparationClock([&] { return now; });
    canvas->setFrameRateDisplayEnabled(true);
    EXPECT_FALSE(canvas->frameRateTimer()) << "no timer outside a window";

    Ref<Window> window = Window::create(Rect::makeXYWH(0, 0, 200, 100), 0);
    window->contentView()->addSubview(canvas.get());
    ASSERT_TRUE(canvas->frameRateTimer());
    EXPECT_TRUE(canvas->frameRateTimer()->isValid());
    EXPECT_DOUBLE_EQ(canvas->frameRateTimer()->interval(), 1.0);
    // Held here, so that it can still be asked once the canvas has let go of it.
    const Ref<KRRLabel> label = Ref<KRRLabel>::retain(canvas->frameRateLabel());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->canvas(), canvas.get());
    EXPECT_FLOAT_EQ(label->opacity(), 0.5f);

    struct Case {
        int frames;
        double seconds;
        const char* shown;
    };
    for (const Case& c : {Case{0, 1, "0.00 FPS"}, Case{1, 1, "0.00 FPS"}, Case{5, 2, "2.00 FPS"}, Case{3, 0, "0.00 FPS"}}) {
        for (int frame = 0; frame < c.frames; ++frame) {
            canvas->layoutIfNeeded();
            canvas->acceleratedCompositeRect(canvas->visibleRect());
        }
        EXPECT_EQ(canvas->frameCount(), c.frames);
        now += c.seconds;
        canvas->updateFrameRate();
        EXPECT_EQ(label->string(), QString::fromLatin1(c.shown)) << c.frames << " frames in " << c.seconds << " s";
        EXPECT_EQ(canvas->frameCount(), 0) << "a new interval";
    }
    EXPECT_EQ(label->geometricBounds().origin, Point::make(1, 1)) << "drawn at the visible origin + (1, 1)";

    Ref<Timer> timer = Ref<Timer>::retain(canvas->frameRateTimer());
    canvas->removeFromSuperview();
    EXPECT_FALSE(timer->isValid());
    EXPECT_FALSE(canvas->frameRateTimer());
    EXPECT_FALSE(canvas->frameRateLabel());
    EXPECT_EQ(label->canvas(), nullptr) << "the label left the canvas";

    window->contentView()->addSubview(canvas.get());
    ASSERT_TRUE(canvas->frameRateTimer());
    canvas->setFrameRateDisplayEnabled(false);
    EXPECT_FALSE(canvas->frameRateTimer());
    EXPECT_FALSE(canvas->frameRateLabel());
}

TEST(KRRCanvasWindowTest, TheImageFilterContextFollowsAccelerationAndTheSoftwareSwitch)
{
    Ref<RecordingCanvas> canvas = RecordingCanvas::make(Rect::makeXYWH(0, 0, 200, 100));
    canvas->setUsesCompositor(true);
    canvas->setAccelerated(true);
    Ref<FilledRenderable> renderable = FilledRenderable::make(Rect::makeXYWH(10, 10, 20, 20));
    renderable->setCanvas(canvas.get());
    canvas->objects->addObject(renderable);

    ImageFilterContext* first = canvas->IXContext();
    ASSERT_TRUE(first) << "no GL: these tests need an X server with GL (run them through ctest)";
    EXPECT_EQ(first->glContext(), canvas->openGLContext());
    EXPECT_FALSE(first->usesSoftwareRenderer());
    EXPECT_EQ(canvas->IXContext(), first) << "made once";

    canvas->setNeedsDisplay(false);
    KRRCompositorLayer* layer = renderable->layer();
    canvas->setForcesIXSoftwareRendering(true);
    EXPECT_TRUE(canvas->needsDisplay());
    EXPECT_NE(renderable->layer(), layer) << "the renderables render their tiles afresh";
    ASSERT_TRUE(canvas->IXContext());
    EXPECT_TRUE(canvas->IXContext()->usesSoftwareRenderer());

    canvas->setNeedsDisplay(false);
    canvas->setForcesIXSoftwareRendering(true);
    EXPECT_FALSE(canvas->needsDisplay()) << "no change, nothing happens";

    canvas->setAccelerated(false);
    EXPECT_FALSE(canvas->IXContext()) << "none while not accelerated";
    canvas->setAccelerated(true);
    canvas->clearGLContext();
    ASSERT_TRUE(canvas->IXContext());
    EXPECT_EQ(canvas->IXContext()->glContext(), canvas->openGLContext()) << "remade on the new GL context";
    renderable->setCanvas(nullptr);
}

TEST(KRRCanvasWindowTest, AWindowMovedWithinItsScreenLeavesTheDisplayLinkAlone)
{
    Ref<RecordingCanvas> canvas = RecordingCanvas::make(Rect::makeXYWH(0, 0, 200, 100));
    Ref<Window> window = Window::create(Rect::makeXYWH(10, 10, 200, 100), 0);
    window->contentView()->addSubview(canvas.get());
    ASSERT_TRUE(canvas->displayLink());
    const int display = canvas->displayID();
    ASSERT_NE(display, 0);
    EXPECT_EQ(canvas->displayLink()->currentDisplay(), display);

    // The screens as the toolkit has them: the main one and one to its right that no display
    // link knows.
    const Rect main = Screen::mainScreen()->frame();
    Screen::setScreens({Screen::make(main, main),
                        Screen::make(Rect::makeXYWH(main.maxX(), 0, 800, 600), Rect::makeXYWH(main.maxX(), 0, 800, 600))});
    window->setFrameOrigin(Point::make(40, 40));
    EXPECT_EQ(canvas->displayID(), display);
    window->setFrameOrigin(Point::make(main.maxX() + 100, 100));
    EXPECT_EQ(canvas->displayID(), display) << "a display number of 0 is ignored";
    EXPECT_EQ(canvas->displayLink()->currentDisplay(), display);
    Screen::setScreens({});
    canvas->p_cleanUpDisplayLink();
}

// Run by the next test in a process of its own on the offscreen platform without GLX, where no
// GL context can be made.
TEST(KRRCanvasNoGLTest, DISABLED_ACanvasWithoutGLDrawsOnTheDirectPath)
{
    Ref<RecordingCanvas> canvas = RecordingCanvas::make(Rect::makeXYWH(0, 0, 40, 30));
    canvas->setUsesCompositor(true);
    canvas->setAccelerated(true);
    Ref<FilledRenderable> renderable = FilledRenderable::make(Rect::makeXYWH(10, 10, 10, 10));
    renderable->setCanvas(canvas.get());
    canvas->objects->addObject(renderable);
    canvas->layoutIfNeeded();
    testsupport::CapturedLog log;
    const QImage first = canvas->bitmapImageRefFromRect(canvas->bounds());
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.pixel(15, 15) & 0xFFFFFF, 0xFF0000u) << "drawn straight instead of nothing";
    EXPECT_EQ(first.pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_FALSE(canvas->usesCompositor());
    EXPECT_FALSE(canvas->isAccelerated());
    EXPECT_FALSE(canvas->hasOpenGLContext());
    EXPECT_FALSE(canvas->sessionContext());
    const QImage second = canvas->bitmapImageRefFromRect(canvas->bounds());
    EXPECT_EQ(second.pixel(15, 15) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(log.messages().filter(QStringLiteral("drawing without the compositor")).size(), 1) << "logged once";

    // Shown in a window, it is drawn straight too, and no GL surface is made where GL is missing
    // (one would take the window's drawing down).
    Ref<Window> window = Window::create(Rect::makeXYWH(0, 0, 40, 30), 0);
    window->contentView()->addSubview(canvas.get());
    window->orderFront();
    canvas->setUsesCompositor(true);
    canvas->setAccelerated(true);
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
    const QImage onScreen = window->widget()->grab().toImage();
    ASSERT_FALSE(onScreen.isNull());
    EXPECT_EQ(onScreen.pixel(15, 15) & 0xFFFFFF, 0xFF0000u);
    EXPECT_FALSE(canvas->glSurface());
    window->orderOut();
    renderable->setCanvas(nullptr);
}

TEST(KRRCanvasNoGLTest, ACanvasWithoutGLDrawsOnTheDirectPathInAProcessWithoutGL)
{
    QByteArray output;
    const int code = testsupport::runChildProcess(QStringLiteral("env"),
        {QStringLiteral("-u"), QStringLiteral("DISPLAY"), QStringLiteral("QT_QPA_PLATFORM=offscreen"),
            QStringLiteral("QT_QPA_OFFSCREEN_NO_GLX=1"), QCoreApplication::applicationFilePath(),
            QStringLiteral("--gtest_filter=KRRCanvasNoGLTest.DISABLED_ACanvasWithoutGLDrawsOnTheDirectPath"),
            QStringLiteral("--gtest_also_run_disabled_tests")},
        &output);
    EXPECT_EQ(code, 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}
