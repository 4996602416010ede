#pragma once

#include "KRUNonUniformScaleWindowEffect.h"

/// Zooms the window out of a small rectangle while keeping the window's own proportions: the
/// scale region grows from the initial frame while the window around it keeps its shape.
class KRUMultiZoomScaleWindowEffect : public KRUNonUniformScaleWindowEffect {
    TV_OBJECT(KRUMultiZoomScaleWindowEffect)
public:
    KRUMultiZoomScaleWindowEffect(Window* window, Object* delegate, Ref<KRUWindowAnimation> animation);

    /// The scale frame placed in F at F's proportions to the full frame.
    Rect _scaleFrameFromFrame(const Rect& frame) const;
    /// The whole window's proportions fitted and centred into the scale region of the initial
    /// frame; known once prepared.
    Rect visualInitialFrame() const noexcept { return m_visualInitialFrame; }

    KRUWindowEffect* prepare() override;
    void setValue(float value) override;
    double additionalDuration() override;

protected:
    ~KRUMultiZoomScaleWindowEffect() override = default;

private:
    Rect m_visualInitialFrame;
};
