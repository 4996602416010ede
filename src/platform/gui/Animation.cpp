#include "Animation.h"

#include "RunLoop.h"
#include "Timer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <numbers>

TV_DEFINE_CLASS(Animation, Object)

namespace {

constexpr float animationDefaultFrameRate = 60;

std::mutex animationClockMutex;
std::function<double()> animationTestClock;

float animationClamped(float progress)
{
    if (std::isnan(progress))
        return 0;
    return std::clamp(progress, 0.0f, 1.0f);
}

} // namespace

Ref<Animation> Animation::create(double duration, AnimationCurve curve)
{
    return makeRef<Animation>(duration, curve);
}

Animation::Animation(double duration, AnimationCurve curve) : m_duration(std::max(0.0, duration)), m_curve(curve)
{
}

Animation::~Animation()
{
    if (m_timer)
        m_timer->invalidate();
}

void Animation::setDuration(double duration)
{
    m_duration = duration > 0 ? duration : 0;
}

void Animation::setFrameRate(float framesPerSecond)
{
    m_frameRate = framesPerSecond > 0 ? framesPerSecond : animationDefaultFrameRate;
}

Object* Animation::delegate() const
{
    return m_delegate.lock().get();
}

void Animation::setDelegate(Object* delegate)
{
    m_delegate = WeakRef<Object>(delegate);
}

AnimationDelegate* Animation::delegateSide() const
{
    return dynamic_cast<AnimationDelegate*>(delegate());
}

void Animation::setCurrentProgress(float progress)
{
    m_progress = animationClamped(progress);
    if (m_timer) {
        // A running animation goes on from the new progress.
        m_startProgress = m_progress;
        m_startTime = now();
    }
}

float Animation::valueOfCurve(AnimationCurve curve, float progress)
{
    const double p = animationClamped(progress);
    switch (curve) {
    case AnimationCurve::EaseInOut:
        return float(0.5 - 0.5 * std::cos(std::numbers::pi * p));
    case AnimationCurve::EaseIn:
        return float(1 - std::cos(std::numbers::pi * p * 0.5));
    case AnimationCurve::EaseOut:
        return float(std::sin(std::numbers::pi * p * 0.5));
    case AnimationCurve::Linear:
        break;
    }
    return float(p);
}

float Animation::currentValue() const
{
    return valueAtProgress(m_progress);
}

float Animation::valueAtProgress(float progress) const
{
    progress = animationClamped(progress);
    auto* self = const_cast<Animation*>(this);
    if (AnimationDelegate* side = delegateSide(); side && side->animationProvidesValueForProgress(self))
        return side->animationValueForProgress(self, progress);
    return valueOfCurve(m_curve, progress);
}

void Animation::startAnimation()
{
    if (m_timer)
        return;
    if (AnimationDelegate* side = delegateSide(); side && !side->animationShouldStart(this))
        return;
    if (m_progress >= 1)
        m_progress = 0;
    m_frameCount = 0;
    m_startProgress = m_progress;
    m_startTime = now();
    WeakRef<Animation> weak(this);
    m_timer = Timer::create(1.0 / m_frameRate, true, [weak](Timer& timer) {
        if (Ref<Animation> animation = weak.lock())
            animation->frame();
        else
            timer.invalidate();
    });
    RunLoop::current().addTimer(m_timer, RunLoopMode::Common);
    if (m_blockingMode != AnimationBlockingMode::Blocking)
        return;
    Ref<Animation> keep = Ref<Animation>::retain(this);
    while (m_timer)
        RunLoop::current().runMode(RunLoopMode::EventTracking, QDeadlineTimer(std::chrono::milliseconds(100)));
}

void Animation::frame()
{
    if (!m_timer)
        return;
    Ref<Animation> keep = Ref<Animation>::retain(this);
    const double elapsed = now() - m_startTime;
    const double progress = m_duration > 0 ? m_startProgress + elapsed / m_duration : 1.0;
    ++m_frameCount;
    if (progress < 1) {
        const double startTime = m_startTime;
        const float startProgress = m_startProgress;
        setCurrentProgress(float(progress));
        // A frame is not a new start: the clock keeps counting from where the run began.
        m_startTime = startTime;
        m_startProgress = startProgress;
        return;
    }
    finish();
}

void Animation::finish()
{
    Ref<Timer> timer = std::move(m_timer);
    timer->invalidate();
    // The end frame is shown with the animation no longer running, so a subclass that hears it
    // sees the last value.
    setCurrentProgress(1);
    if (AnimationDelegate* side = delegateSide())
        side->animationDidEnd(this);
}

void Animation::stopAnimation()
{
    if (!m_timer)
        return;
    Ref<Animation> keep = Ref<Animation>::retain(this);
    Ref<Timer> timer = std::move(m_timer);
    timer->invalidate();
    if (AnimationDelegate* side = delegateSide())
        side->animationDidStop(this);
}

void Animation::copySettingsFrom(const Animation& other)
{
    m_duration = other.m_duration;
    m_curve = other.m_curve;
    m_frameRate = other.m_frameRate;
    m_blockingMode = other.m_blockingMode;
    m_delegate = other.m_delegate;
    m_progress = other.m_progress;
}

Ref<Object> Animation::copy() const
{
    Ref<Animation> result = create(m_duration, m_curve);
    result->copySettingsFrom(*this);
    return result;
}

void Animation::setClockForTesting(std::function<double()> clock)
{
    std::lock_guard lock(animationClockMutex);
    animationTestClock = std::move(clock);
}

double Animation::now()
{
    {
        std::lock_guard lock(animationClockMutex);
        if (animationTestClock)
            return animationTestClock();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
