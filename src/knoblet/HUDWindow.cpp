#include "HUDWindow.h"

#include "Accessibility.h"
#include "Application.h"
#include "Event.h"
#include "HUDView.h"
#include "String.h"

TV_DEFINE_CLASS(HUDWindow, DisappearingWindow)

HUDWindow::HUDWindow(const Rect& contentRect, unsigned styleMask, BackingStore backing, bool defer, int type)
    : DisappearingWindow(contentRect, styleMask, backing, defer, type)
{
    setExcludedFromWindowsMenu(false);
}

HUDWindow::HUDWindow(const Rect& contentRect, unsigned styleMask, BackingStore backing, bool defer)
    : DisappearingWindow(contentRect, styleMask, backing, defer)
{
    setExcludedFromWindowsMenu(false);
}

Ref<HUDWindow> HUDWindow::HUDWindowWithContentRect(const Rect& contentRect, const QString& title, Object* delegate,
                                                   bool showMenu)
{
    Ref<HUDWindow> window = Ref<HUDWindow>::adopt(new HUDWindow(contentRect, WindowStyle::UtilityWindow,
                                                                BackingStore::Buffered, false, 0));
    Ref<HUDView> view = HUDView::create(contentRect, delegate ? delegate : window.get(), showMenu);
    window->setContentView(view.get());
    window->setTitle(title);
    window->setReleasedWhenClosed(false);
    window->setHidesOnDeactivate(true);
    window->setMovableByWindowBackground(true);
    window->setOpaque(false);
    window->setAlphaValue(0.999f);
    window->setHasShadow(true);
    window->setLevel(WindowLevel::Floating);
    return window;
}

HUDView* HUDWindow::view() const
{
    return dynamic_cast<HUDView*>(contentView());
}

void HUDWindow::setTitle(const QString& title)
{
    if (HUDView* content = view())
        content->setTitle(title);
    DisappearingWindow::setTitle(title);
}

Window* HUDWindow::oldKeyWindow() const
{
    return m_oldKeyWindow.lock().get();
}

bool HUDWindow::canBecomeKeyWindow()
{
    return m_oldKeyWindow.lock() != nullptr;
}

void HUDWindow::makeHUDKeyWindow()
{
    if (canBecomeKeyWindow())
        return;
    Window* key = Application::shared()->keyWindow();
    m_oldKeyWindow = WeakRef<Window>(key);
    if (key != this)
        makeKeyWindow();
    else
        m_oldKeyWindow = nullptr;
}

void HUDWindow::restoreKeyWindow()
{
    Ref<Window> old = m_oldKeyWindow.lock();
    if (!old)
        return;
    old->makeKeyWindow();
    m_oldKeyWindow = nullptr;
}

void HUDWindow::sendEvent(Event* event)
{
    if (m_isFadingOut && event) {
        switch (event->type()) {
        case EventType::LeftMouseDown:
        case EventType::LeftMouseUp:
        case EventType::RightMouseDown:
        case EventType::RightMouseUp:
        case EventType::MouseMoved:
        case EventType::LeftMouseDragged:
        case EventType::RightMouseDragged:
        case EventType::KeyDown:
        case EventType::KeyUp:
            return;
        default:
            break;
        }
    }
    DisappearingWindow::sendEvent(event);
}

void HUDWindow::fadeClosed()
{
    m_isFadingOut = true;
    DisappearingWindow::fadeClosed();
}

void HUDWindow::invalidateShadow()
{
    disableFlushWindow();
    display();
    DisappearingWindow::invalidateShadow();
    enableFlushWindow();
}

Ref<Object> HUDWindow::accessibilityAttributeValue(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::Title) {
        if (!title().isEmpty())
            return String::make(title());
        HUDView* content = view();
        if (content && !content->title().isEmpty())
            return String::make(content->title());
        return String::make(content ? content->axDescription() : QString());
    }
    if (attribute == AccessibilityAttribute::Subrole)
        return String::make(AccessibilitySubrole::FloatingWindow);
    return DisappearingWindow::accessibilityAttributeValue(attribute);
}
