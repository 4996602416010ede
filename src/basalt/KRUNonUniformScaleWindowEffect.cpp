#include "KRUNonUniformScaleWindowEffect.h"

#include "KRUScaleWindowEffectGeometry.h"
#include "KRUWindowAnimation.h"

#include "Window.h"
#include "WindowWarp.h"

#include <algorithm>

TV_DEFINE_CLASS(KRUNonUniformScaleWindowEffect, KRUScaleWindowEffect)

KRUNonUniformScaleWindowEffect::KRUNonUniformScaleWindowEffect(Window* window, Object* delegate,
    Ref<KRUWindowAnimation> animation)
    : KRUScaleWindowEffect(window, delegate, std::move(animation))
{
}

void KRUNonUniformScaleWindowEffect::convertScaleFrame()
{
    if (m_scaleFrameConverted)
        return;
    m_scaleFrameConverted = true;
    m_scaleFrame.origin.y = m_fullFrame.size.height - (m_scaleFrame.origin.y + m_scaleFrame.size.height);
}

KRUWindowEffect* KRUNonUniformScaleWindowEffect::prepare()
{
    convertScaleFrame();
    return KRUScaleWindowEffect::prepare();
}

Rect KRUNonUniformScaleWindowEffect::_adjustedFrameFromFrame(const Rect& frame, float value, Rect* currentScaleFrame) const
{
    const float kx = frame.size.width / m_finalFrame.size.width;
    const float ky = frame.size.height / m_finalFrame.size.height;
    const Rect scale = Rect::makeXYWH(frame.origin.x + kx * m_scaleFrame.origin.x, frame.origin.y + ky * m_scaleFrame.origin.y,
        kx * m_scaleFrame.size.width, ky * m_scaleFrame.size.height);
    if (currentScaleFrame)
        *currentScaleFrame = scale;
    const float t = 1 - value;
    Rect adjusted = Rect::makeXYWH(scale.origin.x + t * (frame.origin.x - scale.origin.x),
        scale.origin.y + t * (frame.origin.y - scale.origin.y), scale.size.width + t * (frame.size.width - scale.size.width),
        scale.size.height + t * (frame.size.height - scale.size.height));
    // Never wider or taller than the window, unless the scale region itself is.
    const float fullWidth = m_fullFrame.size.width;
    if (adjusted.size.width > fullWidth && scale.size.width < adjusted.size.width) {
        const float limit = std::max(scale.size.width, fullWidth);
        adjusted.origin.x = scale.origin.x
            + (adjusted.origin.x - scale.origin.x) * (scale.size.width - limit) / (scale.size.width - adjusted.size.width);
        adjusted.size.width = limit;
    }
    const float fullHeight = m_fullFrame.size.height;
    if (adjusted.size.height > fullHeight && scale.size.height < adjusted.size.height) {
        const float limit = std::max(scale.size.height, fullHeight);
        adjusted.origin.y = scale.origin.y
            + (adjusted.origin.y - scale.origin.y) * (scale.size.height - limit) / (scale.size.height - adjusted.size.height);
        adjusted.size.height = limit;
    }
    return adjusted;
}

void KRUNonUniformScaleWindowEffect::setValue(float value)
{
    Window* target = window();
    if (!target)
        return;
    const Rect current = frameForValue(value);
    if (current == m_fullFrame) {
        removeWarp();
        return;
    }
    Rect scale;
    const Rect outer = _adjustedFrameFromFrame(current, value, &scale);
    const float windowX[4] = {0, m_scaleFrame.minX(), m_scaleFrame.maxX(), m_fullFrame.size.width};
    const float screenX[4] = {outer.minX(), scale.minX(), scale.maxX(), outer.maxX()};
    const float windowY[4] = {0, m_scaleFrame.minY(), m_scaleFrame.maxY(), m_fullFrame.size.height};
    const float screenY[4] = {outer.minY(), scale.minY(), scale.maxY(), outer.maxY()};
    WindowWarpPoint mesh[16];
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            mesh[row * 4 + column] = {windowX[column], windowY[row], screenX[column], screenY[row]};
    }
    setWindowWarp(*target, 4, 4, mesh);
}

double KRUNonUniformScaleWindowEffect::additionalDuration()
{
    if (!autoAdaptDuration())
        return 0.0;
    return AdditionalDurationForFrames(_adjustedFrameFromFrame(m_initialFrame, 0.0f, nullptr), m_finalFrame);
}
