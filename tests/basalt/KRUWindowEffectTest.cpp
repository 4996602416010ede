#include "KRUAnimationWindowEffect.h"
#include "KRUBlendWindowEffect.h"
#include "KRUCGWindowEffect.h"
#include "KRUFadeWindowEffect.h"
#include "KRUPropertyWindowEffect.h"
#include "KRURotateWindowEffect.h"
#include "KRUShrinkWindowEffect.h"
#include "KRUSlideWindowEffect.h"
#include "KRUWindowAnimation.h"
#include "KRUWindowEffectDelegate.h"

#include "Animation.h"
#include "Application.h"
#include "Event.h"
#include "View.h"
#include "Window.h"
#include "WindowTransition.h"

#include "Dictionary.h"
#include "KeyValueCoding.h"
#include "RunLoop.h"
#include "Thread.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

namespace {

class WindowEffectTestDelegate : public Object, public KRUWindowEffectDelegate {
public:
    void windowEffectDidTerminate(KRUWindowEffect* effect) override
    {
        terminated.push_back(effect);
        onMainThread = onMainThread && Thread::isMainThread();
        if (whenTold)
            whenTold(effect);
    }
    std::vector<KRUWindowEffect*> terminated;
    bool onMainThread = true;
    std::function<void(KRUWindowEffect*)> whenTold;

protected:
    ~WindowEffectTestDelegate() override = default;
};

// A clock the test moves by hand, for the animations' frames.
class WindowEffectTestClock {
public:
    WindowEffectTestClock()
    {
        Animation::setClockForTesting([this] { return seconds; });
    }
    ~WindowEffectTestClock() { Animation::setClockForTesting(nullptr); }
    double seconds = 50;
};

bool windowEffectTestRunUntil(const std::function<bool()>& condition)
{
    for (int pass = 0; pass < 200 && !condition(); ++pass)
        RunLoop::current().runMode(RunLoopMode::Default, QDeadlineTimer(std::chrono::milliseconds(10)));
    return condition();
}

// A few passes of the run loop, long enough for several frames, for checks that nothing more
// comes.
void windowEffectTestSpin()
{
    for (int pass = 0; pass < 6; ++pass)
        RunLoop::current().runMode(RunLoopMode::Default, QDeadlineTimer(std::chrono::milliseconds(10)));
}

// Makes the application's current event one with (or without) the Shift key.
void windowEffectTestSetShift(bool down)
{
    Application::shared()->sendEvent(Event::makeKeyEvent(EventType::FlagsChanged, Point::make(0, 0),
        down ? ModifierFlag::Shift : 0u, 0, 0, QString(), QString(), false, 56)
                                         .get());
}

class WindowEffectTestWindow : public Window {
    TV_OBJECT(WindowEffectTestWindow)
public:
    using Window::Window;
    float glow() const { return m_glow; }
    void setGlow(float glow) { m_glow = glow; }

protected:
    ~WindowEffectTestWindow() override = default;

private:
    float m_glow = 0;
};

TV_DEFINE_CLASS(WindowEffectTestWindow, Window)

[[maybe_unused]] const bool windowEffectTestKeys = [] {
    KeyValueCoding::addProperty<WindowEffectTestWindow>("glow", &WindowEffectTestWindow::glow, &WindowEffectTestWindow::setGlow);
    return true;
}();

Ref<Window> windowEffectTestWindow()
{
    return Window::create(Rect::makeXYWH(100, 100, 200, 150), WindowStyle::Titled);
}

} // namespace

TEST(KRUWindowEffectTest, FadeKeepsTheAlphaWithinZeroAndOneOnEveryFrame)
{
    Ref<Window> window = windowEffectTestWindow();
    Ref<KRUFadeWindowEffect> fade = KRUFadeWindowEffect::fadeWindow(window.get(), 0.0f, 2.0f, 1.0, nullptr);
    fade->prepare();
    EXPECT_EQ(window->alphaValue(), 0);
    bool reachedOne = false;
    for (int step = 0; step <= 40; ++step) {
        fade->setProgress(step / 40.0f);
        ASSERT_GE(window->alphaValue(), 0.0f) << step;
        ASSERT_LE(window->alphaValue(), 1.0f) << step;
        reachedOne = reachedOne || window->alphaValue() == 1.0f;
    }
    EXPECT_TRUE(reachedOne);
    // Below zero is clamped too.
    Ref<KRUFadeWindowEffect> down = KRUFadeWindowEffect::fadeWindow(window.get(), 0.5f, -3.0f, 1.0, nullptr);
    down->setProgress(1);
    EXPECT_EQ(window->alphaValue(), 0);
    down->setProgress(0);
    EXPECT_EQ(window->alphaValue(), 0.5f);
}

TEST(KRUWindowEffectTest, RunningFadeEndsOnceOnTheMainThreadAfterItsLastFrame)
{
    WindowEffectTestClock clock;
    Ref<Window> window = windowEffectTestWindow();
    Ref<WindowEffectTestDelegate> delegate = makeRef<WindowEffectTestDelegate>();
    float alphaWhenTold = -1;
    delegate->whenTold = [&](KRUWindowEffect* effect) { alphaWhenTold = effect->window()->alphaValue(); };
    Ref<KRUFadeWindowEffect> fade = KRUFadeWindowEffect::fadeWindow(window.get(), 1.0f, 0.0f, 0.3, delegate.get());
    fade->prepare();
    fade->invoke();
    WeakRef<KRUFadeWindowEffect> weak(fade.get());
    fade = nullptr;
    // The effect keeps itself alive while it runs.
    ASSERT_FALSE(weak.expired());
    clock.seconds += 0.15;
    ASSERT_TRUE(windowEffectTestRunUntil([&] { return window->alphaValue() < 1.0f; }));
    EXPECT_NEAR(window->alphaValue(), 0.5f, 1e-5);
    EXPECT_TRUE(delegate->terminated.empty());
    clock.seconds += 1;
    ASSERT_TRUE(windowEffectTestRunUntil([&] { return !delegate->terminated.empty(); }));
    EXPECT_EQ(alphaWhenTold, 0);
    EXPECT_TRUE(delegate->onMainThread);
    windowEffectTestSpin();
    EXPECT_EQ(delegate->terminated.size(), 1u);
    EXPECT_TRUE(weak.expired());
}

TEST(KRUWindowEffectTest, AbortBeforeTheEndTellsTheDelegateExactlyOnce)
{
    WindowEffectTestClock clock;
    Ref<Window> window = windowEffectTestWindow();
    Ref<WindowEffectTestDelegate> delegate = makeRef<WindowEffectTestDelegate>();
    Ref<KRUFadeWindowEffect> fade = KRUFadeWindowEffect::fadeWindow(window.get(), 1.0f, 0.0f, 5.0, delegate.get());
    fade->prepare()->invoke();
    fade->abort();
    // The end comes on the main run loop, after the call in hand.
    EXPECT_TRUE(delegate->terminated.empty());
    fade->abort();
    ASSERT_TRUE(windowEffectTestRunUntil([&] { return !delegate->terminated.empty(); }));
    clock.seconds += 10;
    windowEffectTestSpin();
    ASSERT_EQ(delegate->terminated.size(), 1u);
    EXPECT_EQ(delegate->terminated.front(), fade.get());
    EXPECT_FALSE(fade->animation()->isAnimating());
}

TEST(KRUWindowEffectTest, StopHaltsARunningEffectWithoutTellingTheDelegate)
{
    WindowEffectTestClock clock;
    Ref<Window> window = windowEffectTestWindow();
    Ref<WindowEffectTestDelegate> delegate = makeRef<WindowEffectTestDelegate>();
    Ref<KRUFadeWindowEffect> fade = KRUFadeWindowEffect::fadeWindow(window.get(), 1.0f, 0.0f, 2.0, delegate.get());
    EXPECT_FALSE(fade->stop());
    fade->prepare()->invoke();
    clock.seconds += 1;
    ASSERT_TRUE(windowEffectTestRunUntil([&] { return fade->progress() > 0; }));
    KRUWindowAnimation* before = fade->animation();
    EXPECT_TRUE(fade->stop());
    EXPECT_NE(fade->animation(), before);
    EXPECT_FLOAT_EQ(fade->progress(), 0.5f);
    EXPECT_FALSE(fade->animation()->isAnimating());
    const float alpha = window->alphaValue();
    clock.seconds += 5;
    windowEffectTestSpin();
    EXPECT_EQ(window->alphaValue(), alpha);
    EXPECT_TRUE(delegate->terminated.empty());
    // The copy still drives the window.
    fade->setProgress(1);
    EXPECT_EQ(window->alphaValue(), 0);
    fade->abort();
    ASSERT_TRUE(windowEffectTestRunUntil([&] { return !delegate->terminated.empty(); }));
}

TEST(KRUWindowEffectTest, InvertedFlagReachesSubEffectsAndRunsTheCurveBackwards)
{
    Ref<Window> window = windowEffectTestWindow();
    Ref<KRUFadeWindowEffect> parent = KRUFadeWindowEffect::fadeWindow(window.get(), 0.0f, 1.0f, 1.0, nullptr);
    Ref<Window> other = windowEffectTestWindow();
    Ref<KRUFadeWindowEffect> first = KRUFadeWindowEffect::fadeWindow(other.get(), 0.0f, 1.0f, 1.0, nullptr);
    Ref<KRUFadeWindowEffect> second = KRUFadeWindowEffect::fadeWindow(other.get(), 0.0f, 1.0f, 1.0, nullptr);
    parent->setInverted(true);
    parent->setSubEffects({first, second});
    EXPECT_TRUE(first->inverted());
    EXPECT_TRUE(second->inverted());
    parent->setInverted(false);
    EXPECT_FALSE(first->inverted());
    EXPECT_FALSE(second->inverted());
    parent->setInverted(true);

    // Progress 0 of an inverted fade shows its end value; the sub-effects follow the frames.
    parent->setProgress(0);
    EXPECT_EQ(window->alphaValue(), 1);
    EXPECT_EQ(other->alphaValue(), 1);
    parent->setProgress(0.25f);
    EXPECT_FLOAT_EQ(window->alphaValue(), Animation::valueOfCurve(AnimationCurve::EaseInOut, 0.75f));
    EXPECT_FLOAT_EQ(first->progress(), 0.25f);
}

TEST(KRUWindowEffectTest, SubEffectWithIDSearchesDepthFirstFromItself)
{
    Ref<Window> window = windowEffectTestWindow();
    auto fade = [&window](std::uint32_t id) {
        Ref<KRUFadeWindowEffect> effect = KRUFadeWindowEffect::fadeWindow(window.get(), 0, 1, 1, nullptr);
        effect->setEffectID(id);
        return effect;
    };
    Ref<KRUFadeWindowEffect> parent = fade(5);
    Ref<KRUFadeWindowEffect> child = fade(5);
    Ref<KRUFadeWindowEffect> other = fade(6);
    Ref<KRUFadeWindowEffect> grandchild = fade(7);
    Ref<KRUFadeWindowEffect> late = fade(7);
    child->setSubEffects({grandchild});
    parent->setSubEffects({child, other, late});
    EXPECT_EQ(parent->subEffectWithID(5), parent.get());
    EXPECT_EQ(parent->subEffectWithID(6), other.get());
    EXPECT_EQ(parent->subEffectWithID(7), grandchild.get());
    EXPECT_EQ(parent->subEffectWithID(8), nullptr);
}

TEST(KRUWindowEffectTest, DoneEndsTheSubEffectsAfterTheParent)
{
    Ref<Window> window = windowEffectTestWindow();
    Ref<WindowEffectTestDelegate> delegate = makeRef<WindowEffectTestDelegate>();
    Ref<KRUFadeWindowEffect> parent = KRUFadeWindowEffect::fadeWindow(window.get(), 0, 1, 0, delegate.get());
    Ref<KRUFadeWindowEffect> sub = KRUFadeWindowEffect::fadeWindow(window.get(), 0, 1, 0, delegate.get());
    parent->setSubEffects({sub});
    parent->prepare()->invoke();
    ASSERT_TRUE(windowEffectTestRunUntil([&] { return delegate->terminated.size() >= 2; }));
    EXPECT_EQ(delegate->terminated[0], parent.get());
    EXPECT_EQ(delegate->terminated[1], sub.get());
    // The sub-effect was never started itself.
    EXPECT_FALSE(sub->animation()->isAnimating());
}

TEST(KRUWindowEffectTest, ShiftWhenMadeSlowsTheEffectFourTimes)
{
    Ref<Window> window = windowEffectTestWindow();
    windowEffectTestSetShift(true);
    Ref<KRUFadeWindowEffect> slow = KRUFadeWindowEffect::fadeWindow(window.get(), 1, 0, 0.3, nullptr);
    windowEffectTestSetShift(false);
    Ref<KRUFadeWindowEffect> normal = KRUFadeWindowEffect::fadeWindow(window.get(), 1, 0, 0.3, nullptr);
    EXPECT_DOUBLE_EQ(slow->animation()->duration(), 1.2);
    EXPECT_DOUBLE_EQ(normal->animation()->duration(), 0.3);
    // Shift pressed later changes nothing.
    windowEffectTestSetShift(true);
    normal->prepare();
    EXPECT_DOUBLE_EQ(normal->animation()->duration(), 0.3);
    windowEffectTestSetShift(false);
}

TEST(KRUWindowEffectTest, PropertyEffectSetsTheKeyOnTheWindow)
{
    Ref<WindowEffectTestWindow> window =
        makeRef<WindowEffectTestWindow>(Rect::makeXYWH(0, 0, 50, 50), WindowStyle::Titled, BackingStore::Buffered, false);
    Ref<KRUPropertyWindowEffect> effect =
        KRUPropertyWindowEffect::changeProperty(QStringLiteral("glow"), window.get(), 10, 20, 1, nullptr);
    EXPECT_EQ(effect->property(), QStringLiteral("glow"));
    effect->prepare();
    EXPECT_EQ(window->glow(), 10);
    effect->setProgress(1);
    EXPECT_EQ(window->glow(), 20);
    effect->setProgress(0.5f);
    EXPECT_FLOAT_EQ(window->glow(), 15);
}

TEST(KRUWindowEffectTest, UserInfoAndWindowAreKept)
{
    Ref<Window> window = windowEffectTestWindow();
    Ref<KRUFadeWindowEffect> fade = KRUFadeWindowEffect::fadeWindow(window.get(), 0, 1, 1, nullptr);
    EXPECT_EQ(fade->window(), window.get());
    EXPECT_EQ(fade->windowID(), window->windowNumber());
    Ref<Dictionary> info = Dictionary::make();
    fade->setUserInfo(info.get());
    EXPECT_EQ(fade->userInfo(), info.get());
    fade->setUserInfo(nullptr);
    EXPECT_EQ(fade->userInfo(), nullptr);
}

TEST(KRUCGWindowEffectTest, FactoriesInstallTheNewContentAndEndWhenTheTransitionEnds)
{
    Ref<Window> window = windowEffectTestWindow();
    Ref<WindowEffectTestDelegate> delegate = makeRef<WindowEffectTestDelegate>();
    Ref<View> newContent = View::create(Rect::makeXYWH(0, 0, 200, 150));
    Ref<KRUBlendWindowEffect> blend = KRUBlendWindowEffect::blendWindow(window.get(), newContent.get(), 0, delegate.get());
    ASSERT_TRUE(blend);
    EXPECT_EQ(window->contentView(), newContent.get());
    EXPECT_NE(blend->effectID(), 0u);
    ASSERT_TRUE(blend->transition());
    EXPECT_EQ(blend->transition()->parameters().type, WindowTransitionType::Fade);
    EXPECT_EQ(blend->transition()->parameters().option, 0x80u);
    EXPECT_EQ(blend->transition()->parameters().windowNumber, std::uint32_t(window->windowNumber()));
    blend->prepare()->invoke();
    ASSERT_TRUE(windowEffectTestRunUntil([&] { return !delegate->terminated.empty(); }));
    EXPECT_EQ(delegate->terminated.front(), blend.get());

    Ref<KRURotateWindowEffect> rotate =
        KRURotateWindowEffect::rotateWindow(window.get(), View::create(Rect::makeXYWH(0, 0, 10, 10)).get(), 2, 1, nullptr);
    ASSERT_TRUE(rotate);
    EXPECT_EQ(rotate->transition()->parameters().type, WindowTransitionType::Flip);
    EXPECT_EQ(rotate->transition()->parameters().option, 2u | 0x80u);
    EXPECT_NE(rotate->effectID(), blend->effectID());
    Ref<KRUSlideWindowEffect> slide = KRUSlideWindowEffect::slideWindow(window.get(), nullptr, 1, 1, nullptr);
    ASSERT_TRUE(slide);
    EXPECT_EQ(slide->transition()->parameters().type, WindowTransitionType::Move);
    Ref<KRUShrinkWindowEffect> shrink = KRUShrinkWindowEffect::shrinkWindow(window.get(), 1, nullptr);
    ASSERT_TRUE(shrink);
    EXPECT_EQ(shrink->transition()->parameters().type, WindowTransitionType::Shrink);
    EXPECT_EQ(shrink->duration(), 1.0f);
}

TEST(KRUCGWindowEffectTest, RefusedTransitionIsLoggedAndGivesNothing)
{
    Ref<Window> window = windowEffectTestWindow();
    CGSTransitionParams parameters;
    parameters.type = 77;
    parameters.windowNumber = std::uint32_t(window->windowNumber());
    testsupport::CapturedLog log;
    EXPECT_FALSE(KRUCGWindowEffect::create(window.get(), nullptr, parameters, 1));
    ASSERT_EQ(log.messages().size(), 1);
    EXPECT_TRUE(log.messages().front().endsWith(QStringLiteral("CGSNewTransition failed 1001")));
}

TEST(KRUWindowEffectTest, ReplacedSubEffectsAreLetGo)
{
    Ref<Window> window = windowEffectTestWindow();
    Ref<KRUFadeWindowEffect> parent = KRUFadeWindowEffect::fadeWindow(window.get(), 0, 1, 1, nullptr);
    Ref<KRUFadeWindowEffect> first = KRUFadeWindowEffect::fadeWindow(window.get(), 0, 1, 1, nullptr);
    WeakRef<KRUFadeWindowEffect> weakFirst(first.get());
    parent->setSubEffects({first});
    first = nullptr;
    // Held until its end, which the parent's end would bring.
    EXPECT_FALSE(weakFirst.expired());
    parent->setSubEffects({KRUFadeWindowEffect::fadeWindow(window.get(), 0, 1, 1, nullptr)});
    // Replaced before its end, it will never hear it: nothing holds it any more.
    EXPECT_TRUE(weakFirst.expired());
    ASSERT_EQ(parent->subEffects().size(), 1u);
    WeakRef<KRUAnimationWindowEffect> weakSecond(parent->subEffects().front().get());
    parent->setSubEffects({});
    EXPECT_TRUE(weakSecond.expired());
}

TEST(KRUWindowEffectTest, SubEffectsOfAParentThatGoesBeforeItsEndGoWithIt)
{
    Ref<Window> window = windowEffectTestWindow();
    Ref<KRUFadeWindowEffect> parent = KRUFadeWindowEffect::fadeWindow(window.get(), 0, 1, 1, nullptr);
    Ref<KRUFadeWindowEffect> sub = KRUFadeWindowEffect::fadeWindow(window.get(), 0, 1, 1, nullptr);
    Ref<KRUFadeWindowEffect> grandchild = KRUFadeWindowEffect::fadeWindow(window.get(), 0, 1, 1, nullptr);
    WeakRef<KRUFadeWindowEffect> weakSub(sub.get());
    WeakRef<KRUFadeWindowEffect> weakGrandchild(grandchild.get());
    sub->setSubEffects({grandchild});
    parent->setSubEffects({sub});
    sub = nullptr;
    grandchild = nullptr;
    // Never invoked, the parent never ends: its sub-effects would wait for an end that cannot come.
    parent = nullptr;
    EXPECT_TRUE(weakSub.expired());
    EXPECT_TRUE(weakGrandchild.expired());
}
