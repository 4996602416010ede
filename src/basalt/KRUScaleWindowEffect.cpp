#include "KRUScaleWindowEffect.h"

#include "KRUScaleWindowEffectGeometry.h"
#include "KRUWindowAnimation.h"

#include "Window.h"
#include "WindowWarp.h"

#include <cmath>
#include <numbers>

TV_DEFINE_CLASS(KRUScaleWindowEffect, KRUAnimationWindowEffect)

Ref<KRUScaleWindowEffect> KRUScaleWindowEffect::scaleWindow(Window* window, const Rect& fromFrame, const Rect& toFrame,
    double duration, Object* delegate)
{
    Ref<KRUScaleWindowEffect> effect = makeRef<KRUScaleWindowEffect>(window, delegate, makeAnimation(duration));
    effect->setInitialFrame(fromFrame);
    effect->setFinalFrame(toFrame);
    effect->setResizeWindow(false);
    effect->setAutoAdaptDuration(true);
    return effect;
}

KRUScaleWindowEffect::KRUScaleWindowEffect(Window* window, Object* delegate, Ref<KRUWindowAnimation> animation)
    : KRUAnimationWindowEffect(window, delegate, std::move(animation))
{
}

void KRUScaleWindowEffect::setInitialFrame(const Rect& frame)
{
    m_initialFrame = KRUFlipFrameToOtherScreenOrigin(frame);
}

Rect KRUScaleWindowEffect::initialFrame() const
{
    return KRUFlipFrameToOtherScreenOrigin(m_initialFrame);
}

void KRUScaleWindowEffect::setFinalFrame(const Rect& frame)
{
    m_finalFrame = KRUFlipFrameToOtherScreenOrigin(frame);
    if (Window* target = window())
        m_fullFrame = KRUFlipFrameToOtherScreenOrigin(target->frame());
}

Rect KRUScaleWindowEffect::finalFrame() const
{
    return KRUFlipFrameToOtherScreenOrigin(m_finalFrame);
}

float KRUScaleWindowEffect::animationValueForProgress(KRUWindowAnimation*, float progress)
{
    return float(0.5 - 0.5 * std::cos(std::numbers::pi * (1.0 - double(progress))));
}

void KRUScaleWindowEffect::setWindowFrame(const Rect& frame)
{
    if (Window* target = window())
        target->setFrame(frame, true);
}

Rect KRUScaleWindowEffect::frameForValue(float value) const
{
    auto mix = [value](float initial, float final) { return final + value * (initial - final); };
    return Rect::makeXYWH(mix(m_initialFrame.origin.x, m_finalFrame.origin.x),
        mix(m_initialFrame.origin.y, m_finalFrame.origin.y), mix(m_initialFrame.size.width, m_finalFrame.size.width),
        mix(m_initialFrame.size.height, m_finalFrame.size.height));
}

void KRUScaleWindowEffect::removeWarp()
{
    if (Window* target = window(); target && !windowWarp(*target).isEmpty())
        setWindowWarp(*target, 0, 0, nullptr);
}

KRUWindowEffect* KRUScaleWindowEffect::prepare()
{
    if (m_resizeWindow) {
        // Resizing works on real frames, in the toolkit's coordinates.
        m_initialFrame = KRUFlipFrameToOtherScreenOrigin(m_initialFrame);
        m_finalFrame = KRUFlipFrameToOtherScreenOrigin(m_finalFrame);
        m_fullFrame = KRUFlipFrameToOtherScreenOrigin(m_fullFrame);
    }
    return KRUAnimationWindowEffect::prepare();
}

void KRUScaleWindowEffect::setValue(float value)
{
    const Rect current = frameForValue(value);
    if (m_resizeWindow) {
        setWindowFrame(current);
        return;
    }
    Window* target = window();
    if (!target)
        return;
    if (current == m_fullFrame) {
        removeWarp();
        return;
    }
    const float width = m_fullFrame.size.width;
    const float height = m_fullFrame.size.height;
    const WindowWarpPoint mesh[4] = {
        {0, 0, current.minX(), current.minY()},
        {width, 0, current.maxX(), current.minY()},
        {0, height, current.minX(), current.maxY()},
        {width, height, current.maxX(), current.maxY()},
    };
    setWindowWarp(*target, 2, 2, mesh);
}

void KRUScaleWindowEffect::done()
{
    Ref<KRUScaleWindowEffect> keep = Ref<KRUScaleWindowEffect>::retain(this);
    if (m_resizeWindow) {
        if (Window* target = window())
            target->displayIfNeeded();
        KRUAnimationWindowEffect::done();
        return;
    }
    const Rect end = inverted() ? m_initialFrame : m_finalFrame;
    if (end == m_fullFrame) {
        removeWarp();
        KRUAnimationWindowEffect::done();
        return;
    }
    KRUAnimationWindowEffect::done();
    removeWarp();
}

double KRUScaleWindowEffect::additionalDuration()
{
    return m_autoAdaptDuration ? AdditionalDurationForFrames(m_initialFrame, m_finalFrame) : 0.0;
}
