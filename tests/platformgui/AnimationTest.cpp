#include "Animation.h"

#include "RunLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// A clock the test moves by hand, put in place for one test.
class AnimationTestClock {
public:
    AnimationTestClock()
    {
        Animation::setClockForTesting([this] { return seconds; });
    }
    ~AnimationTestClock() { Animation::setClockForTesting(nullptr); }
    double seconds = 1000;
};

// Runs the run loop until the condition holds (at most about two seconds of passes).
bool animationTestRunUntil(const std::function<bool()>& condition, const QString& mode = RunLoopMode::Default)
{
    for (int pass = 0; pass < 200 && !condition(); ++pass)
        RunLoop::current().runMode(mode, QDeadlineTimer(std::chrono::milliseconds(10)));
    return condition();
}

class AnimationTestDelegate : public Object, public AnimationDelegate {
public:
    bool animationShouldStart(Animation*) override { return allowStart; }
    void animationDidStop(Animation*) override { ++stops; }
    void animationDidEnd(Animation* animation) override
    {
        ++ends;
        progressAtEnd = animation->currentProgress();
        runningAtEnd = animation->isAnimating();
    }
    bool animationProvidesValueForProgress(Animation*) const override { return curve != nullptr; }
    float animationValueForProgress(Animation*, float progress) override { return curve(progress); }

    bool allowStart = true;
    int stops = 0;
    int ends = 0;
    float progressAtEnd = -1;
    bool runningAtEnd = true;
    std::function<float(float)> curve;

protected:
    ~AnimationTestDelegate() override = default;
};

// Records every progress it is given, as a window effect's animation does.
class RecordingAnimation : public Animation {
public:
    RecordingAnimation(double duration) : Animation(duration, AnimationCurve::Linear) {}
    void setCurrentProgress(float progress) override
    {
        Animation::setCurrentProgress(progress);
        seen.push_back(currentProgress());
    }
    std::vector<float> seen;

protected:
    ~RecordingAnimation() override = default;
};

} // namespace

TEST(AnimationTest, CurvesRunFromZeroToOne)
{
    struct Case {
        AnimationCurve curve;
        float quarter;
    };
    const Case cases[] = {
        {AnimationCurve::EaseInOut, float(0.5 - 0.5 * std::cos(M_PI * 0.25))},
        {AnimationCurve::EaseIn, float(1 - std::cos(M_PI * 0.125))},
        {AnimationCurve::EaseOut, float(std::sin(M_PI * 0.125))},
        {AnimationCurve::Linear, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.curve));
        EXPECT_FLOAT_EQ(Animation::valueOfCurve(c.curve, 0), 0);
        EXPECT_FLOAT_EQ(Animation::valueOfCurve(c.curve, 1), 1);
        EXPECT_FLOAT_EQ(Animation::valueOfCurve(c.curve, 0.25f), c.quarter);
        // Outside the range the progress is clamped.
        EXPECT_FLOAT_EQ(Animation::valueOfCurve(c.curve, -3), 0);
        EXPECT_FLOAT_EQ(Animation::valueOfCurve(c.curve, 7), 1);
    }
    EXPECT_FLOAT_EQ(Animation::valueOfCurve(AnimationCurve::EaseInOut, 0.5f), 0.5f);
}

TEST(AnimationTest, SettingsDefaultAndClamp)
{
    Ref<Animation> animation = Animation::create(-2, AnimationCurve::EaseInOut);
    EXPECT_EQ(animation->duration(), 0);
    EXPECT_EQ(animation->frameRate(), 60);
    animation->setFrameRate(0);
    EXPECT_EQ(animation->frameRate(), 60);
    animation->setFrameRate(30);
    EXPECT_EQ(animation->frameRate(), 30);
    animation->setCurrentProgress(1.5f);
    EXPECT_EQ(animation->currentProgress(), 1);
    animation->setCurrentProgress(std::nanf(""));
    EXPECT_EQ(animation->currentProgress(), 0);
}

TEST(AnimationTest, DelegateCurveReplacesTheAnimationsOwn)
{
    Ref<Animation> animation = Animation::create(1, AnimationCurve::Linear);
    Ref<AnimationTestDelegate> delegate = makeRef<AnimationTestDelegate>();
    delegate->curve = [](float p) { return 1 - p; };
    animation->setDelegate(delegate.get());
    animation->setCurrentProgress(0.25f);
    EXPECT_FLOAT_EQ(animation->currentValue(), 0.75f);
    EXPECT_FLOAT_EQ(animation->valueAtProgress(0.5f), 0.5f);
    delegate = nullptr;
    // A delegate that went is no longer asked.
    EXPECT_FLOAT_EQ(animation->currentValue(), 0.25f);
}

TEST(AnimationTest, FramesFollowTheClockUntilTheEnd)
{
    AnimationTestClock clock;
    Ref<RecordingAnimation> animation = makeRef<RecordingAnimation>(2.0);
    animation->setAnimationBlockingMode(AnimationBlockingMode::Nonblocking);
    Ref<AnimationTestDelegate> delegate = makeRef<AnimationTestDelegate>();
    animation->setDelegate(delegate.get());
    animation->startAnimation();
    ASSERT_TRUE(animation->isAnimating());

    // Frames come in any common mode; with the clock standing still they show progress 0.
    ASSERT_TRUE(animationTestRunUntil([&] { return animation->frameCount() >= 2; }, RunLoopMode::EventTracking));
    EXPECT_FLOAT_EQ(animation->currentProgress(), 0);
    clock.seconds += 0.5;
    const unsigned before = animation->frameCount();
    ASSERT_TRUE(animationTestRunUntil([&] { return animation->frameCount() > before; }));
    EXPECT_FLOAT_EQ(animation->currentProgress(), 0.25f);
    EXPECT_EQ(delegate->ends, 0);

    clock.seconds += 10;
    ASSERT_TRUE(animationTestRunUntil([&] { return delegate->ends > 0; }));
    EXPECT_EQ(delegate->ends, 1);
    EXPECT_EQ(delegate->progressAtEnd, 1);
    EXPECT_FALSE(delegate->runningAtEnd);
    EXPECT_FALSE(animation->isAnimating());
    EXPECT_EQ(animation->seen.back(), 1);
    const unsigned frames = animation->frameCount();
    for (int pass = 0; pass < 5; ++pass)
        RunLoop::current().runMode(RunLoopMode::Default, QDeadlineTimer(std::chrono::milliseconds(20)));
    EXPECT_EQ(animation->frameCount(), frames);
}

TEST(AnimationTest, StopHaltsWhereItIsAndARefusedStartDoesNothing)
{
    AnimationTestClock clock;
    Ref<Animation> animation = Animation::create(4.0, AnimationCurve::Linear);
    animation->setAnimationBlockingMode(AnimationBlockingMode::NonblockingThreaded);
    Ref<AnimationTestDelegate> delegate = makeRef<AnimationTestDelegate>();
    animation->setDelegate(delegate.get());

    delegate->allowStart = false;
    animation->startAnimation();
    EXPECT_FALSE(animation->isAnimating());

    delegate->allowStart = true;
    animation->startAnimation();
    clock.seconds += 1;
    ASSERT_TRUE(animationTestRunUntil([&] { return animation->currentProgress() > 0; }));
    animation->stopAnimation();
    EXPECT_FALSE(animation->isAnimating());
    EXPECT_EQ(delegate->stops, 1);
    EXPECT_FLOAT_EQ(animation->currentProgress(), 0.25f);
    animation->stopAnimation();
    EXPECT_EQ(delegate->stops, 1);

    // Started again, it goes on from where it stopped.
    animation->startAnimation();
    clock.seconds += 1;
    ASSERT_TRUE(animationTestRunUntil([&] { return animation->currentProgress() > 0.25f; }));
    EXPECT_FLOAT_EQ(animation->currentProgress(), 0.5f);
    animation->stopAnimation();
    EXPECT_EQ(delegate->ends, 0);
}

TEST(AnimationTest, BlockingAnimationReturnsAtItsEnd)
{
    Ref<Animation> animation = Animation::create(0, AnimationCurve::EaseInOut);
    Ref<AnimationTestDelegate> delegate = makeRef<AnimationTestDelegate>();
    animation->setDelegate(delegate.get());
    ASSERT_EQ(animation->animationBlockingMode(), AnimationBlockingMode::Blocking);
    animation->startAnimation();
    EXPECT_EQ(delegate->ends, 1);
    EXPECT_FALSE(animation->isAnimating());
    EXPECT_EQ(animation->currentProgress(), 1);
}

TEST(AnimationTest, CopyKeepsSettingsButDoesNotRun)
{
    AnimationTestClock clock;
    Ref<Animation> animation = Animation::create(3, AnimationCurve::EaseOut);
    animation->setFrameRate(24);
    animation->setAnimationBlockingMode(AnimationBlockingMode::Nonblocking);
    Ref<AnimationTestDelegate> delegate = makeRef<AnimationTestDelegate>();
    animation->setDelegate(delegate.get());
    animation->setCurrentProgress(0.4f);
    animation->startAnimation();
    Ref<Animation> copy = objectCast<Animation>(animation->copy());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), animation.get());
    EXPECT_EQ(copy->duration(), 3);
    EXPECT_EQ(copy->animationCurve(), AnimationCurve::EaseOut);
    EXPECT_EQ(copy->frameRate(), 24);
    EXPECT_EQ(copy->animationBlockingMode(), AnimationBlockingMode::Nonblocking);
    EXPECT_EQ(copy->delegate(), delegate.get());
    EXPECT_FLOAT_EQ(copy->currentProgress(), 0.4f);
    EXPECT_FALSE(copy->isAnimating());
    animation->stopAnimation();
}
