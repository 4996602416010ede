#include "DisappearingWindow.h"

#include "Application.h"
#include "Event.h"
#include "KRULog.h"
#include "RunLoop.h"
#include "Screen.h"
#include "Timer.h"

#include <cmath>

TV_DEFINE_CLASS(DisappearingWindow, Window)

DisappearingWindow::DisappearingWindow(const Rect& contentRect, unsigned, BackingStore backing, bool, int type)
    : Window(contentRect, WindowStyle::Borderless, backing, false)
    , m_windowType(type)
    , m_onScreenRect(contentRect)
    , m_offScreenRect(contentRect)
{
    setHasShadow(true);
    if (Screen* screen = Screen::mainScreen()) {
        const Rect s = screen->frame();
        const float h = contentRect.size.height;
        if (contentRect.origin.y + h / 2 > s.origin.y + s.size.height / 2)
            m_offScreenRect.origin.y = s.origin.y + s.size.height;
        else
            m_offScreenRect.origin.y = s.origin.y - h;
    }
}

DisappearingWindow::DisappearingWindow(const Rect& contentRect, unsigned styleMask, BackingStore backing, bool defer)
    : Window(contentRect, styleMask, backing, defer)
    , m_onScreenRect(contentRect)
    , m_offScreenRect(contentRect)
{
}

DisappearingWindow::~DisappearingWindow()
{
    if (m_fadeTimer)
        m_fadeTimer->invalidate();
}

Ref<DisappearingWindow> DisappearingWindow::create(const Rect& contentRect, unsigned styleMask, BackingStore backing,
                                                   bool defer, int type)
{
    return Ref<DisappearingWindow>::adopt(new DisappearingWindow(contentRect, styleMask, backing, defer, type));
}

void DisappearingWindow::animateOn()
{
    if (m_windowType == SlideType) {
        KRULog(100, "-animate on called");
        setFrame(m_onScreenRect, false, true);
        return;
    }
    m_opacityStep = 1.0f / 6;
    startFadeTimer();
}

void DisappearingWindow::animateOff()
{
    if (m_windowType == SlideType) {
        setFrame(m_offScreenRect, false, true);
        return;
    }
    m_opacityStep = -1.0f / 6;
    startFadeTimer();
}

void DisappearingWindow::fadeClosed()
{
    m_fadingClosed = true;
    animateOff();
}

void DisappearingWindow::instantOnIfNecessary()
{
    killFadeTimer();
    if (m_windowType == SlideType) {
        if (frame() != m_onScreenRect)
            setFrame(m_onScreenRect, true);
    } else if (alphaValue() < 1) {
        setAlphaValue(1);
    }
    orderFront(nullptr);
    if (canBecomeKeyWindow())
        makeKeyWindow();
}

void DisappearingWindow::startFadeTimer()
{
    if (m_fadeTimer)
        return; // the running fade goes on in the direction just set
    // The timer holds the window weakly: a window that goes stops its fade.
    WeakRef<DisappearingWindow> self(this);
    m_fadeTimer = Timer::create(std::fabs(m_opacityStep), true, [self](Timer&) {
        if (Ref<DisappearingWindow> window = self.lock())
            window->fadeTimerFired();
    });
    RunLoop::current().addTimer(m_fadeTimer, RunLoopMode::Default);
}

void DisappearingWindow::killFadeTimer()
{
    if (Ref<Timer> timer = std::move(m_fadeTimer))
        timer->invalidate();
}

void DisappearingWindow::fadeTimerFired()
{
    Ref<DisappearingWindow> keep = Ref<DisappearingWindow>::retain(this);
    const float alpha = alphaValue() + m_opacityStep;
    const bool fadedOut = m_opacityStep < 0 && alpha <= 0;
    const bool fadedIn = m_opacityStep > 0 && alpha >= 1;
    if (fadedOut || fadedIn)
        killFadeTimer();
    setAlphaValue(alpha);
    if (fadedOut && m_fadingClosed)
        close();
}

void DisappearingWindow::close()
{
    killFadeTimer();
    Window::close();
}

void DisappearingWindow::mouseMoved(Event*)
{
    const Point mouse = Application::shared()->mouseLocation();
    if (pointInRect(mouse, frame()))
        setAlphaValue(1);
    else if (alphaValue() > 0)
        animateOff();
}
