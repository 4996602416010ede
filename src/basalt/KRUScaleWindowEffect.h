#pragma once

#include "KRUAnimationWindowEffect.h"

#include "Geometry.h"

/// Moves a window between two frames: its picture is drawn stretched from the initial frame to
/// the final one through a warp mesh while the window itself is hidden, or, in resize mode, the
/// window is really resized on each frame. Frames are given in the toolkit's screen coordinates
/// and kept in the window server's (y down from the top of the first screen).
///
/// The value that `setValue` gets falls from 1 (the initial frame) to 0 (the final frame) on the
/// effect's own cosine curve; the current frame is final + value × (initial − final).
class KRUScaleWindowEffect : public KRUAnimationWindowEffect {
    TV_OBJECT(KRUScaleWindowEffect)
public:
    /// Not in resize mode, with the duration adapted to the way the frames travel.
    static Ref<KRUScaleWindowEffect> scaleWindow(Window* window, const Rect& fromFrame, const Rect& toFrame,
        double duration, Object* delegate);
    KRUScaleWindowEffect(Window* window, Object* delegate, Ref<KRUWindowAnimation> animation);

    /// In the toolkit's coordinates at the interface.
    void setInitialFrame(const Rect& frame);
    Rect initialFrame() const;
    /// Also takes the window's present frame as the full frame.
    void setFinalFrame(const Rect& frame);
    Rect finalFrame() const;
    /// The window's frame when the final frame was set, in the window server's coordinates.
    Rect fullFrame() const noexcept { return m_fullFrame; }
    bool resizeWindow() const noexcept { return m_resizeWindow; }
    void setResizeWindow(bool resize) { m_resizeWindow = resize; }
    bool autoAdaptDuration() const noexcept { return m_autoAdaptDuration; }
    void setAutoAdaptDuration(bool adapt) { m_autoAdaptDuration = adapt; }

    /// v = 0.5 − 0.5 × cos(π × (1 − p)), from 1 down to 0.
    bool providesValueForProgress() const override { return true; }
    float animationValueForProgress(KRUWindowAnimation* animation, float progress) override;
    /// Sets the window's frame, with display.
    void setWindowFrame(const Rect& frame);

    KRUWindowEffect* prepare() override;
    void setValue(float value) override;
    /// With the window at its true size before the delegate hears of the end when the end frame
    /// is the full frame; otherwise the warp goes after the delegate has heard.
    void done() override;
    /// The corners' travel between the initial and final frames when adapting, else 0.
    double additionalDuration() override;

protected:
    ~KRUScaleWindowEffect() override = default;
    /// The frame at a value: final + value × (initial − final).
    Rect frameForValue(float value) const;
    void removeWarp();
    Rect m_initialFrame;
    Rect m_finalFrame;
    Rect m_fullFrame;

private:
    bool m_resizeWindow = false;
    bool m_autoAdaptDuration = false;
};
