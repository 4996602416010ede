#pragma once

#include "View.h"

#include <QImage>

#include <vector>

class Timer;

/// A spinner that steps through the frames of the animated picture "IndeterminateSpinner.gif"
/// of the library's bundle, one frame every twelfth of a second while animating, drawn over the
/// area being redrawn. Stopped, it draws nothing. When the picture cannot be loaded there are no
/// frames, and the spinner neither steps nor draws.
class KRCIndeterminateProgressIndicator : public View {
    TV_OBJECT(KRCIndeterminateProgressIndicator)
public:
    static Ref<KRCIndeterminateProgressIndicator> create(const Rect& frame);
    explicit KRCIndeterminateProgressIndicator(const Rect& frame);

    static constexpr double FrameInterval = 1.0 / 12;

    void startAnimation(Object* sender);
    void stopAnimation(Object* sender);
    bool isAnimating() const noexcept { return m_isAnimating; }
    /// Recorded only.
    void setDisplayedWhenStopped(bool displayed) { m_displayWhenStopped = displayed; }
    bool isDisplayedWhenStopped() const noexcept { return m_displayWhenStopped; }
    unsigned currentFrame() const noexcept { return m_currentFrame; }
    /// The number of frames of the picture (1 for a still one), 0 when it did not load.
    unsigned frameCount();
    /// The repeating timer while animating (it steps through `updateImage`), else null.
    Timer* animationTimer() const noexcept { return m_animationTimer.get(); }
    /// Moves on one frame, wrapping after the last, and redisplays.
    void updateImage();

    void drawRect(const Rect& dirtyRect) override;

    /// Replaces the frames, as if the picture held them (for pictures from elsewhere).
    void setFrames(std::vector<QImage> frames);

protected:
    ~KRCIndeterminateProgressIndicator() override;

private:
    void loadFrames();
    void startTimer();
    void stopTimer();

    Ref<Timer> m_animationTimer;
    std::vector<QImage> m_frames;
    bool m_framesLoaded = false;
    unsigned m_currentFrame = 0;
    bool m_isAnimating = false;
    bool m_displayWhenStopped = false;
};
