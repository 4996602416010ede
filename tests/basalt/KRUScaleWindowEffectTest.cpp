#include "KRUMultiZoomScaleWindowEffect.h"
#include "KRUNonUniformScaleWindowEffect.h"
#include "KRUScaleWindowEffect.h"
#include "KRUScaleWindowEffectGeometry.h"
#include "KRUWindowAnimation.h"
#include "KRUWindowEffectDelegate.h"

#include "Animation.h"
#include "Screen.h"
#include "Window.h"
#include "WindowWarp.h"

#include "RunLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

// One main screen of 1440 × 900 for one test, so that the window server's y is 900 − maxY.
class ScaleEffectTestScreen {
public:
    ScaleEffectTestScreen() { Screen::setScreens({Screen::make(Rect::makeXYWH(0, 0, 1440, 900), Rect::makeXYWH(0, 0, 1440, 880))}); }
    ~ScaleEffectTestScreen() { Screen::setScreens({}); }
};

class ScaleEffectTestDelegate : public Object, public KRUWindowEffectDelegate {
public:
    void windowEffectDidTerminate(KRUWindowEffect* effect) override
    {
        ++told;
        warpWhenTold = windowWarp(*effect->window());
    }
    int told = 0;
    WindowWarpMesh warpWhenTold;

protected:
    ~ScaleEffectTestDelegate() override = default;
};

bool scaleEffectTestRunUntil(const std::function<bool()>& condition)
{
    for (int pass = 0; pass < 200 && !condition(); ++pass)
        RunLoop::current().runMode(RunLoopMode::Default, QDeadlineTimer(std::chrono::milliseconds(10)));
    return condition();
}

// A window whose frame (titled, so content plus the title bar) is `frame`.
Ref<Window> scaleEffectTestWindow(const Rect& frame)
{
    Ref<Window> window = Window::create(Window::contentRectForFrameRect(frame, WindowStyle::Titled), WindowStyle::Titled);
    EXPECT_EQ(window->frame(), frame);
    return window;
}

Rect scaleEffectTestServerRect(const Rect& rect)
{
    return Rect::makeXYWH(rect.origin.x, 900 - rect.maxY(), rect.size.width, rect.size.height);
}

} // namespace

TEST(KRUScaleWindowEffectGeometryTest, AdaptRectForSizeFitsOrFillsAroundTheCentre)
{
    EXPECT_EQ(KRUAdaptRectForSize(Rect::makeXYWH(0, 0, 200, 100), Size::make(50, 50), true), Rect::makeXYWH(50, 0, 100, 100));
    EXPECT_EQ(KRUAdaptRectForSize(Rect::makeXYWH(0, 0, 200, 100), Size::make(50, 50), false),
        Rect::makeXYWH(0, -50, 200, 200));
    EXPECT_EQ(KRUAdaptRectForSize(Rect::makeXYWH(10, 10, 100, 300), Size::make(20, 10), true),
        Rect::makeXYWH(10, 135, 100, 50));
    EXPECT_EQ(KRUScaleRect(Rect::makeXYWH(1, 2, 3, 4), 2, 0.5f), Rect::makeXYWH(2, 1, 6, 2));
}

TEST(KRUScaleWindowEffectGeometryTest, AddedDurationFollowsTheLongestCornerTravel)
{
    struct Case {
        const char* name;
        Rect from;
        Rect to;
        double seconds;
    };
    const Case cases[] = {
        {"equal frames", Rect::makeXYWH(5, 5, 100, 100), Rect::makeXYWH(5, 5, 100, 100), 0.0},
        {"1000 points", Rect::makeXYWH(0, 0, 100, 100), Rect::makeXYWH(1000, 0, 100, 100), 0.1},
        {"10000 points", Rect::makeXYWH(0, 0, 100, 100), Rect::makeXYWH(0, 10000, 100, 100), 1.0},
        {"more than 10000 points", Rect::makeXYWH(0, 0, 100, 100), Rect::makeXYWH(25000, 0, 100, 100), 1.0},
        {"a diagonal of 500", Rect::makeXYWH(0, 0, 10, 10), Rect::makeXYWH(300, 400, 10, 10), 0.05},
        {"one corner travels furthest", Rect::makeXYWH(0, 0, 100, 100), Rect::makeXYWH(0, 0, 2100, 100), 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(AdditionalDurationForFrames(c.from, c.to), c.seconds);
    }
}

TEST(KRUScaleWindowEffectTest, FramesEqualToTheWindowsInstallNoWarpAndAddNoTime)
{
    ScaleEffectTestScreen screen;
    const Rect frame = Rect::makeXYWH(100, 200, 400, 300);
    Ref<Window> window = scaleEffectTestWindow(frame);
    Ref<ScaleEffectTestDelegate> delegate = makeRef<ScaleEffectTestDelegate>();
    Ref<KRUScaleWindowEffect> effect = KRUScaleWindowEffect::scaleWindow(window.get(), frame, frame, 0.25, delegate.get());
    EXPECT_TRUE(effect->autoAdaptDuration());
    EXPECT_FALSE(effect->resizeWindow());
    effect->prepare();
    EXPECT_DOUBLE_EQ(effect->animation()->duration(), 0.25);
    for (int step = 0; step <= 20; ++step)
        effect->setProgress(step / 20.0f);
    EXPECT_EQ(windowWarpInstallCount(*window), 0u);
    effect->abort();
    ASSERT_TRUE(scaleEffectTestRunUntil([&] { return delegate->told > 0; }));
    EXPECT_EQ(windowWarpInstallCount(*window), 0u);
}

TEST(KRUScaleWindowEffectTest, CornerTravelAddsTimeWhenAdapting)
{
    ScaleEffectTestScreen screen;
    const Rect frame = Rect::makeXYWH(0, 0, 100, 100);
    Ref<Window> window = scaleEffectTestWindow(frame);
    Ref<KRUScaleWindowEffect> near =
        KRUScaleWindowEffect::scaleWindow(window.get(), Rect::makeXYWH(1000, 0, 100, 100), frame, 0.5, nullptr);
    near->prepare();
    EXPECT_DOUBLE_EQ(near->animation()->duration(), 0.6);
    Ref<KRUScaleWindowEffect> far =
        KRUScaleWindowEffect::scaleWindow(window.get(), Rect::makeXYWH(0, 10000, 100, 100), frame, 0.5, nullptr);
    far->prepare();
    EXPECT_DOUBLE_EQ(far->animation()->duration(), 1.5);
    Ref<KRUScaleWindowEffect> fixed =
        KRUScaleWindowEffect::scaleWindow(window.get(), Rect::makeXYWH(0, 10000, 100, 100), frame, 0.5, nullptr);
    fixed->setAutoAdaptDuration(false);
    fixed->prepare();
    EXPECT_DOUBLE_EQ(fixed->animation()->duration(), 0.5);
}

TEST(KRUScaleWindowEffectTest, WarpMapsTheWindowsCornersToTheCurrentFrame)
{
    ScaleEffectTestScreen screen;
    const Rect frame = Rect::makeXYWH(200, 100, 400, 300);
    const Rect from = Rect::makeXYWH(300, 200, 40, 30);
    Ref<Window> window = scaleEffectTestWindow(frame);
    Ref<KRUScaleWindowEffect> effect = KRUScaleWindowEffect::scaleWindow(window.get(), from, frame, 1, nullptr);
    EXPECT_EQ(effect->initialFrame(), from);
    EXPECT_EQ(effect->finalFrame(), frame);
    EXPECT_EQ(effect->fullFrame(), scaleEffectTestServerRect(frame));
    // Progress 0 shows the initial frame, in the window server's coordinates.
    effect->prepare();
    const Rect start = scaleEffectTestServerRect(from);
    WindowWarpMesh mesh = windowWarp(*window);
    ASSERT_EQ(mesh.points.size(), 4u);
    EXPECT_EQ(mesh.points[0], (WindowWarpPoint{0, 0, start.minX(), start.minY()}));
    EXPECT_EQ(mesh.points[3], (WindowWarpPoint{400, 300, start.maxX(), start.maxY()}));
    // Half way on the curve is half way between the frames.
    effect->setProgress(0.5f);
    mesh = windowWarp(*window);
    const Rect end = scaleEffectTestServerRect(frame);
    EXPECT_NEAR(mesh.points[0].screenX, (start.minX() + end.minX()) / 2, 1e-3);
    EXPECT_NEAR(mesh.points[1].screenX, (start.maxX() + end.maxX()) / 2, 1e-3);
    EXPECT_NEAR(mesh.points[2].screenY, (start.maxY() + end.maxY()) / 2, 1e-3);
    // At the end the frame is the window's own, and the warp goes.
    effect->setProgress(1);
    EXPECT_TRUE(windowWarp(*window).isEmpty());
}

TEST(KRUScaleWindowEffectTest, WarpGoesBeforeTheDelegateHearsOnlyWhenTheEndIsTheFullFrame)
{
    ScaleEffectTestScreen screen;
    const Rect frame = Rect::makeXYWH(200, 100, 400, 300);
    const Rect small = Rect::makeXYWH(300, 200, 40, 30);
    Ref<Window> window = scaleEffectTestWindow(frame);

    Ref<ScaleEffectTestDelegate> opening = makeRef<ScaleEffectTestDelegate>();
    Ref<KRUScaleWindowEffect> zoomIn = KRUScaleWindowEffect::scaleWindow(window.get(), small, frame, 0, opening.get());
    zoomIn->prepare()->invoke();
    ASSERT_TRUE(scaleEffectTestRunUntil([&] { return opening->told > 0; }));
    EXPECT_TRUE(opening->warpWhenTold.isEmpty());

    // Inverted, the effect ends at its initial frame, which is not the window's: the delegate hears
    // with the warp still on, and it goes right after.
    Ref<ScaleEffectTestDelegate> closing = makeRef<ScaleEffectTestDelegate>();
    Ref<KRUScaleWindowEffect> zoomOut = KRUScaleWindowEffect::scaleWindow(window.get(), small, frame, 0, closing.get());
    zoomOut->setInverted(true);
    zoomOut->prepare();
    zoomOut->setProgress(0.5f);
    zoomOut->invoke();
    ASSERT_TRUE(scaleEffectTestRunUntil([&] { return closing->told > 0; }));
    EXPECT_FALSE(closing->warpWhenTold.isEmpty());
    EXPECT_TRUE(windowWarp(*window).isEmpty());
}

TEST(KRUScaleWindowEffectTest, ResizeModeSetsTheWindowsFrame)
{
    ScaleEffectTestScreen screen;
    const Rect frame = Rect::makeXYWH(100, 100, 300, 200);
    const Rect target = Rect::makeXYWH(150, 120, 500, 400);
    Ref<Window> window = scaleEffectTestWindow(frame);
    Ref<KRUScaleWindowEffect> effect = KRUScaleWindowEffect::scaleWindow(window.get(), frame, target, 1, nullptr);
    effect->setResizeWindow(true);
    effect->prepare();
    EXPECT_EQ(window->frame(), frame);
    effect->setProgress(1);
    EXPECT_EQ(window->frame(), target);
    effect->setProgress(0.5f);
    EXPECT_NEAR(window->frame().size.width, 400, 1e-3);
    EXPECT_EQ(windowWarpInstallCount(*window), 0u);
}

TEST(KRUNonUniformScaleWindowEffectTest, OuterFrameNeverExceedsTheWindowUnlessTheRegionDoes)
{
    ScaleEffectTestScreen screen;
    const Rect frame = Rect::makeXYWH(100, 100, 400, 300);
    Ref<Window> window = scaleEffectTestWindow(frame);
    Ref<KRUNonUniformScaleWindowEffect> effect = makeRef<KRUNonUniformScaleWindowEffect>(
        window.get(), nullptr, KRUAnimationWindowEffect::makeAnimation(1));
    effect->setInitialFrame(Rect::makeXYWH(200, 200, 100, 80));
    effect->setFinalFrame(Rect::makeXYWH(50, 50, 800, 600));
    effect->setScaleFrame(Rect::makeXYWH(20, 20, 360, 250));
    EXPECT_EQ(effect->scaleFrame(), Rect::makeXYWH(20, 20, 360, 250));
    effect->prepare();
    // Top-left origin in the window: 300 − (20 + 250).
    EXPECT_EQ(effect->scaleFrame(), Rect::makeXYWH(20, 30, 360, 250));
    for (int step = 0; step < 20; ++step) {
        effect->setProgress(step / 20.0f);
        const WindowWarpMesh mesh = windowWarp(*window);
        ASSERT_EQ(mesh.width, 4);
        ASSERT_EQ(mesh.points.size(), 16u);
        const float outerWidth = mesh.points[3].screenX - mesh.points[0].screenX;
        const float regionWidth = mesh.points[2].screenX - mesh.points[1].screenX;
        EXPECT_LE(outerWidth, std::max(400.0f, regionWidth) + 1e-3f) << step;
        EXPECT_EQ(mesh.points[5].localX, 20);
        EXPECT_EQ(mesh.points[5].localY, 30);
        EXPECT_EQ(mesh.points[15].localX, 400);
    }

    Rect region;
    const Rect adjusted = effect->_adjustedFrameFromFrame(Rect::makeXYWH(0, 0, 800, 600), 0, &region);
    // At value 0 the whole window fills the frame, limited to the window's width and height.
    EXPECT_EQ(region, Rect::makeXYWH(20, 30, 360, 250));
    EXPECT_EQ(adjusted.size.width, 400);
}

TEST(KRUMultiZoomScaleWindowEffectTest, ZoomsOutOfTheRegionKeepingTheWindowsProportions)
{
    ScaleEffectTestScreen screen;
    const Rect frame = Rect::makeXYWH(100, 100, 400, 300);
    Ref<Window> window = scaleEffectTestWindow(frame);
    Ref<KRUMultiZoomScaleWindowEffect> effect = makeRef<KRUMultiZoomScaleWindowEffect>(
        window.get(), nullptr, KRUAnimationWindowEffect::makeAnimation(1));
    effect->setInitialFrame(Rect::makeXYWH(600, 500, 80, 40));
    effect->setFinalFrame(frame);
    effect->setScaleFrame(Rect::makeXYWH(0, 0, 400, 278));
    effect->setAutoAdaptDuration(true);
    effect->prepare();
    const Rect visual = effect->visualInitialFrame();
    EXPECT_NEAR(visual.size.width / visual.size.height, 400.0 / 300.0, 1e-4);
    // The region's place in the initial frame holds the visual frame, centred.
    const Rect place = effect->_scaleFrameFromFrame(scaleEffectTestServerRect(Rect::makeXYWH(600, 500, 80, 40)));
    EXPECT_NEAR(visual.origin.x + visual.size.width / 2, place.origin.x + place.size.width / 2, 1e-3);
    EXPECT_NEAR(visual.origin.y + visual.size.height / 2, place.origin.y + place.size.height / 2, 1e-3);
    EXPECT_DOUBLE_EQ(effect->additionalDuration(), AdditionalDurationForFrames(visual, effect->fullFrame()));

    // At progress 0 the outer ring stands at the visual frame.
    const WindowWarpMesh mesh = windowWarp(*window);
    ASSERT_EQ(mesh.width, 8);
    ASSERT_EQ(mesh.points.size(), 64u);
    EXPECT_NEAR(mesh.points[0].screenX, visual.minX(), 1e-3);
    EXPECT_NEAR(mesh.points[0].screenY, visual.minY(), 1e-3);
    EXPECT_NEAR(mesh.points[63].screenX, visual.maxX(), 1e-3);
    EXPECT_NEAR(mesh.points[63].screenY, visual.maxY(), 1e-3);
    EXPECT_EQ(mesh.points[63].localX, 400);
    EXPECT_EQ(mesh.points[63].localY, 300);
    effect->setProgress(1);
    EXPECT_TRUE(windowWarp(*window).isEmpty());
}
