#include "KRUMultiZoomScaleWindowEffect.h"

#include "KRUScaleWindowEffectGeometry.h"
#include "KRUWindowAnimation.h"

#include "Window.h"
#include "WindowWarp.h"

TV_DEFINE_CLASS(KRUMultiZoomScaleWindowEffect, KRUNonUniformScaleWindowEffect)

KRUMultiZoomScaleWindowEffect::KRUMultiZoomScaleWindowEffect(Window* window, Object* delegate,
    Ref<KRUWindowAnimation> animation)
    : KRUNonUniformScaleWindowEffect(window, delegate, std::move(animation))
{
}

Rect KRUMultiZoomScaleWindowEffect::_scaleFrameFromFrame(const Rect& frame) const
{
    const float kx = frame.size.width / m_fullFrame.size.width;
    const float ky = frame.size.height / m_fullFrame.size.height;
    return Rect::makeXYWH(frame.origin.x + kx * m_scaleFrame.origin.x, frame.origin.y + ky * m_scaleFrame.origin.y,
        kx * m_scaleFrame.size.width, ky * m_scaleFrame.size.height);
}

KRUWindowEffect* KRUMultiZoomScaleWindowEffect::prepare()
{
    // The visual frame needs the converted scale frame, and the common preparation (the added
    // duration, the value at progress 0) needs the visual frame.
    convertScaleFrame();
    m_visualInitialFrame = KRUAdaptRectForSize(_scaleFrameFromFrame(m_initialFrame), m_fullFrame.size, true);
    return KRUNonUniformScaleWindowEffect::prepare();
}

double KRUMultiZoomScaleWindowEffect::additionalDuration()
{
    return autoAdaptDuration() ? AdditionalDurationForFrames(m_visualInitialFrame, m_finalFrame) : 0.0;
}

void KRUMultiZoomScaleWindowEffect::setValue(float value)
{
    Window* target = window();
    if (!target)
        return;
    const Rect current = frameForValue(value);
    if (current == m_fullFrame) {
        removeWarp();
        return;
    }
    auto mix = [value](float visual, float final) { return final + value * (visual - final); };
    const Rect visual = Rect::makeXYWH(mix(m_visualInitialFrame.origin.x, m_finalFrame.origin.x),
        mix(m_visualInitialFrame.origin.y, m_finalFrame.origin.y),
        mix(m_visualInitialFrame.size.width, m_finalFrame.size.width),
        mix(m_visualInitialFrame.size.height, m_finalFrame.size.height));
    const Rect inner = _scaleFrameFromFrame(current);
    const Rect outer = _scaleFrameFromFrame(visual);
    const float fullWidth = m_fullFrame.size.width;
    const float fullHeight = m_fullFrame.size.height;

    // One axis of the mesh: where line k lies in the window and on the screen, for a line of the
    // other axis at index `other` (the middle lines follow the inner frame only in the middle band).
    struct Line {
        float window;
        float screen;
    };
    auto line = [](int k, int other, float full, float scaleMin, float scaleMax, float visualMin, float visualSize,
                    float innerMin, float innerMax, float outerMin, float outerMax) -> Line {
        const bool middleBand = other >= 2 && other <= 5;
        switch (k) {
        case 0:
            return {0, visualMin};
        case 1:
        case 2:
            return {(innerMin - visualMin) * full / visualSize, innerMin};
        case 3:
            return {scaleMin, middleBand ? innerMin : outerMin};
        case 4:
            return {scaleMax, middleBand ? innerMax : outerMax};
        case 5:
        case 6:
            return {(innerMax - visualMin) * full / visualSize, innerMax};
        default:
            return {full, visualMin + visualSize};
        }
    };
    WindowWarpPoint mesh[64];
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            const Line x = line(column, row, fullWidth, m_scaleFrame.minX(), m_scaleFrame.maxX(), visual.minX(),
                visual.size.width, inner.minX(), inner.maxX(), outer.minX(), outer.maxX());
            const Line y = line(row, column, fullHeight, m_scaleFrame.minY(), m_scaleFrame.maxY(), visual.minY(),
                visual.size.height, inner.minY(), inner.maxY(), outer.minY(), outer.maxY());
            mesh[row * 8 + column] = {x.window, y.window, x.screen, y.screen};
        }
    }
    setWindowWarp(*target, 8, 8, mesh);
}
