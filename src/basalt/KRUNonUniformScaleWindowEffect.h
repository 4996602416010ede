#pragma once

#include "KRUScaleWindowEffect.h"

/// A scale effect that scales one inner region of the window (the scale frame, such as a content
/// area) apart from the margins around it: the whole window shrinks onto the region's place at the
/// start and fills the frame at the end, never wider or taller than the window unless the region
/// itself is. Made with the effect's initializer; the caller sets the frames.
class KRUNonUniformScaleWindowEffect : public KRUScaleWindowEffect {
    TV_OBJECT(KRUNonUniformScaleWindowEffect)
public:
    KRUNonUniformScaleWindowEffect(Window* window, Object* delegate, Ref<KRUWindowAnimation> animation);

    /// In the window's own coordinates (origin at its lower-left corner, unscaled).
    void setScaleFrame(const Rect& frame) { m_scaleFrame = frame; }
    Rect scaleFrame() const noexcept { return m_scaleFrame; }

    /// The outer frame for the current frame C at value v; S (when asked for) is where the scale
    /// region lies in C at the final frame's proportions.
    Rect _adjustedFrameFromFrame(const Rect& frame, float value, Rect* currentScaleFrame) const;

    /// Turns the scale frame to a top-left origin, then prepares as a scale effect.
    KRUWindowEffect* prepare() override;
    void setValue(float value) override;
    double additionalDuration() override;

protected:
    ~KRUNonUniformScaleWindowEffect() override = default;
    /// Turns the scale frame to a top-left origin, once.
    void convertScaleFrame();
    Rect m_scaleFrame;

private:
    bool m_scaleFrameConverted = false;
};
