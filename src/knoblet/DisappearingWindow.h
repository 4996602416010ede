#pragma once

#include "Window.h"

class Timer;

/// A borderless window that fades in and out on a timer (or, of type 1, slides on and off the
/// screen). A fade changes the alpha by a sixth every sixth of a second, so it takes one second.
///
/// Main thread only.
class DisappearingWindow : public Window {
    TV_OBJECT(DisappearingWindow)
public:
    /// The slide type; every other type fades.
    static constexpr int SlideType = 1;

    /// The style mask and the defer flag are ignored: the window is always borderless and made at
    /// once, with a shadow. The off-screen rectangle lies just above the main screen when the
    /// rectangle's centre is in its upper half, else just below.
    static Ref<DisappearingWindow> create(const Rect& contentRect, unsigned styleMask, BackingStore backing, bool defer,
                                          int type);
    DisappearingWindow(const Rect& contentRect, unsigned styleMask, BackingStore backing, bool defer, int type);
    /// The toolkit's plain window initialiser: type 0, no step and no timer.
    DisappearingWindow(const Rect& contentRect, unsigned styleMask, BackingStore backing, bool defer);

    /// Starts showing: fading in, or sliding to the on-screen rectangle.
    void animateOn();
    /// Starts hiding: fading out, or sliding to the off-screen rectangle.
    void animateOff();
    /// Hides, and closes once hidden.
    virtual void fadeClosed();
    /// Cancels a running fade and shows the window at once, making it key if it can be.
    void instantOnIfNecessary();

    /// Starts the repeating fade timer in the default mode, unless one runs.
    void startFadeTimer();
    void killFadeTimer();
    Timer* fadeTimer() const noexcept { return m_fadeTimer.get(); }
    /// One step of a fade, what each firing of the fade timer does.
    void fadeTimerFired();

    int windowType() const noexcept { return m_windowType; }
    float opacityStep() const noexcept { return m_opacityStep; }
    Rect onScreenRect() const noexcept { return m_onScreenRect; }
    Rect offScreenRect() const noexcept { return m_offScreenRect; }

    void close() override;
    bool canBecomeKeyWindow() override { return true; }
    void mouseMoved(Event* event) override;

protected:
    ~DisappearingWindow() override;

private:
    Ref<Timer> m_fadeTimer;
    float m_opacityStep = 0;
    bool m_fadingClosed = false;
    int m_windowType = 0;
    Rect m_onScreenRect;
    Rect m_offScreenRect;
};
