#include "Window.h"

#include "AccessibilityBridge.h"
#include "Application.h"
#include "Cursor.h"
#include "Event.h"
#include "Menu.h"
#include "Screen.h"
#include "Toolbar.h"
#include "View.h"
#include "WindowController.h"

#include "Array.h"
#include "Beep.h"
#include "Color.h"
#include "Format.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "RunLoop.h"
#include "String.h"

#include <QApplication>
#include <QMoveEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <unordered_set>

TV_DEFINE_CLASS(Window, Responder)
TV_DEFINE_CLASS(Panel, Window)

namespace WindowNotification {
const QString DidBecomeKey = QStringLiteral("NSWindowDidBecomeKeyNotification");
const QString DidResignKey = QStringLiteral("NSWindowDidResignKeyNotification");
const QString DidBecomeMain = QStringLiteral("NSWindowDidBecomeMainNotification");
const QString DidResignMain = QStringLiteral("NSWindowDidResignMainNotification");
const QString WillClose = QStringLiteral("NSWindowWillCloseNotification");
const QString DidUpdate = QStringLiteral("NSWindowDidUpdateNotification");
const QString DidMove = QStringLiteral("NSWindowDidMoveNotification");
const QString DidResize = QStringLiteral("NSWindowDidResizeNotification");
const QString WillMiniaturize = QStringLiteral("NSWindowWillMiniaturizeNotification");
const QString DidMiniaturize = QStringLiteral("NSWindowDidMiniaturizeNotification");
const QString DidDeminiaturize = QStringLiteral("NSWindowDidDeminiaturizeNotification");
const QString WillBeginSheet = QStringLiteral("NSWindowWillBeginSheetNotification");
const QString DidEndSheet = QStringLiteral("NSWindowDidEndSheetNotification");
} // namespace WindowNotification

namespace {

constexpr float windowTitleBarHeight = 22;

int windowNextNumber = 0;

// The top-level widget of a window: it holds the content view's widget and tells Qt the window's
// number, so that the application's input filter can find the window of a Qt event.
class WindowTopLevelWidget : public QWidget {
public:
    explicit WindowTopLevelWidget(int windowNumber)
    {
        setProperty(Application::windowNumberProperty, windowNumber);
        setAttribute(Qt::WA_TranslucentBackground);
        setMouseTracking(true);
    }

    /// Runs whenever Qt moves the widget: the window manager's moves as well as our own.
    std::function<void()> moved;

protected:
    void moveEvent(QMoveEvent* event) override
    {
        QWidget::moveEvent(event);
        if (moved)
            moved();
    }
};

} // namespace

class Window::WidgetHost {
public:
    QPointer<QWidget> widget;
    ~WidgetHost() { delete widget.data(); }
};

Ref<Window> Window::create(const Rect& contentRect, unsigned styleMask, BackingStore backing, bool defer)
{
    return makeRef<Window>(contentRect, styleMask, backing, defer);
}

Window::Window(const Rect& contentRect, unsigned styleMask, BackingStore backing, bool defer)
    : m_frame(frameRectForContentRect(contentRect, styleMask))
    , m_styleMask(styleMask)
    , m_backing(backing)
    , m_windowNumber(++windowNextNumber)
    , m_contentView(View::create(Rect::make(Point::zero(), contentRect.size)))
{
    m_contentView->setNextResponder(this);
    m_contentView->setWindowOfTree(this);
    m_contentView->setAutoresizingMask(ViewAutoresizing::WidthSizable | ViewAutoresizing::HeightSizable);
    Application::shared()->addWindow(this);
}

void Window::setToolbar(Toolbar* toolbar)
{
    if (m_toolbar)
        m_toolbar->setWindow(nullptr);
    m_toolbar = Ref<Toolbar>::retain(toolbar);
    if (m_toolbar)
        m_toolbar->setWindow(this);
}

Window::~Window()
{
    if (m_contentView) {
        m_contentView->setWindowOfTree(nullptr);
        m_contentView->setNextResponder(nullptr);
        if (QWidget* content = m_contentView->existingWidget())
            content->setParent(nullptr);
    }
    if (Application* application = Application::existing())
        application->removeWindow(this);
}

Rect Window::frameRectForContentRect(const Rect& contentRect, unsigned styleMask)
{
    if (!(styleMask & WindowStyle::Titled))
        return contentRect;
    return Rect::makeXYWH(contentRect.origin.x, contentRect.origin.y, contentRect.size.width,
        contentRect.size.height + windowTitleBarHeight);
}

Rect Window::contentRectForFrameRect(const Rect& frameRect, unsigned styleMask)
{
    if (!(styleMask & WindowStyle::Titled))
        return frameRect;
    return Rect::makeXYWH(frameRect.origin.x, frameRect.origin.y, frameRect.size.width,
        std::max(0.0f, frameRect.size.height - windowTitleBarHeight));
}

// Frame and content.

void Window::setFrame(const Rect& frame, bool display)
{
    Rect limited = frame;
    limited.size.width = std::clamp(limited.size.width, m_minSize.width, std::max(m_minSize.width, m_maxSize.width));
    limited.size.height = std::clamp(limited.size.height, m_minSize.height, std::max(m_minSize.height, m_maxSize.height));
    if (limited.size != m_frame.size) {
        if (auto* delegate = dynamic_cast<WindowDelegate*>(this->delegate()))
            limited.size = delegate->windowWillResize(this, limited.size);
    }
    applyFrame(limited, display);
}

void Window::applyFrame(const Rect& frame, bool display)
{
    if (frame == m_frame)
        return;
    const Rect old = m_frame;
    const Point shift = Point::make(frame.origin.x - old.origin.x, frame.origin.y - old.origin.y);
    m_frame = frame;
    if (frame.size != old.size && m_contentView)
        m_contentView->setFrame(Rect::make(Point::zero(), contentRectForFrameRect(frame).size));
    placeWidget();
    // Child windows move with their parent.
    if (shift.x != 0 || shift.y != 0) {
        for (Window* child : childWindows()) {
            const Rect childFrame = child->frame();
            child->applyFrame(offsetRect(childFrame, shift.x, shift.y), false);
        }
    }
    if (display)
        this->display();
    if (old.origin != frame.origin)
        postNotification(WindowNotification::DidMove);
    if (old.size != frame.size)
        postNotification(WindowNotification::DidResize);
}

double Window::animationResizeTime(const Rect& newFrame) const
{
    // A fifth of a second for every 150 units that the largest corner travels.
    const float dx = std::max(std::fabs(newFrame.minX() - m_frame.minX()), std::fabs(newFrame.maxX() - m_frame.maxX()));
    const float dy = std::max(std::fabs(newFrame.minY() - m_frame.minY()), std::fabs(newFrame.maxY() - m_frame.maxY()));
    return 0.2 * std::max(dx, dy) / 150.0;
}

void Window::setFrame(const Rect& frame, bool display, bool animate)
{
    if (!animate) {
        setFrame(frame, display);
        return;
    }
    const Rect start = m_frame;
    const double duration = animationResizeTime(frame);
    if (duration <= 0) {
        setFrame(frame, display);
        return;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point begin = Clock::now();
    Ref<Window> keep = Ref<Window>::retain(this);
    for (;;) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
        const float t = float(std::min(1.0, elapsed / duration));
        auto mix = [t](float a, float b) { return a + (b - a) * t; };
        if (t >= 1)
            break;
        setFrame(Rect::makeXYWH(mix(start.origin.x, frame.origin.x), mix(start.origin.y, frame.origin.y),
                     mix(start.size.width, frame.size.width), mix(start.size.height, frame.size.height)),
            display);
        RunLoop::current().runMode(RunLoopMode::EventTracking, QDeadlineTimer(16));
    }
    setFrame(frame, display);
}

void Window::setFrameOrigin(Point origin)
{
    setFrame(Rect::make(origin, m_frame.size), false);
}

void Window::setFrameTopLeftPoint(Point point)
{
    setFrame(Rect::makeXYWH(point.x, point.y - m_frame.size.height, m_frame.size.width, m_frame.size.height), false);
}

void Window::setContentSize(Size size)
{
    const Rect content = contentRectForFrameRect(m_frame);
    // The top edge stays where it is.
    const Rect newContent = Rect::makeXYWH(content.origin.x, content.maxY() - size.height, size.width, size.height);
    setFrame(frameRectForContentRect(newContent), true);
}

void Window::center()
{
    const Rect visible = Screen::screenForRect(m_frame)->visibleFrame();
    // Horizontally centred, a little above the middle, as the toolkit places new windows.
    const float x = std::floor(visible.midX() - m_frame.size.width / 2);
    const float y = std::floor(visible.minY() + (visible.size.height - m_frame.size.height) * 2 / 3);
    setFrameOrigin(Point::make(x, y));
}

void Window::setContentView(View* view)
{
    if (view == m_contentView.get())
        return;
    Ref<View> old = m_contentView;
    if (old) {
        old->setWindowOfTree(nullptr);
        old->setNextResponder(nullptr);
        if (QWidget* oldWidget = old->existingWidget()) {
            oldWidget->hide();
            oldWidget->setParent(nullptr);
        }
        if (firstResponder() && dynamic_cast<View*>(firstResponder()) && static_cast<View*>(firstResponder())->isDescendantOf(old.get()))
            m_firstResponder = WeakRef<Responder>(this);
    }
    m_contentView = Ref<View>::retain(view);
    if (view) {
        view->removeFromSuperview();
        view->setFrame(Rect::make(Point::zero(), contentRectForFrameRect(m_frame).size));
        view->setNextResponder(this);
        view->setWindowOfTree(this);
        if (QWidget* top = existingWidget()) {
            QWidget* content = view->widget();
            content->setParent(top);
            content->setGeometry(0, 0, top->width(), top->height());
            content->show();
        }
        view->setNeedsDisplay(true);
    }
    m_cursorRectsValid = false;
}

// Appearance.

void Window::setTitle(const QString& title)
{
    m_title = title;
    if (QWidget* top = existingWidget())
        top->setWindowTitle(title);
}

void Window::setLevel(int level)
{
    if (level == m_level)
        return;
    m_level = level;
    if (m_visible)
        Application::shared()->orderWindow(this, 1, nullptr);
}

void Window::setAlphaValue(float alpha)
{
    m_alphaValue = alpha;
    if (QWidget* top = existingWidget(); top && QGuiApplication::platformName() != QLatin1String("offscreen"))
        top->setWindowOpacity(std::clamp(double(alpha), 0.0, 1.0));
}

void Window::setBackgroundColor(Color* color)
{
    m_backgroundColor = Ref<Color>::retain(color);
}

// Identity and relations.

Object* Window::delegate() const
{
    return m_delegate.lock().get();
}

void Window::setDelegate(Object* delegate)
{
    m_delegate = WeakRef<Object>(delegate);
}

WindowController* Window::windowController() const
{
    return m_windowController.lock().get();
}

void Window::setWindowController(WindowController* controller)
{
    m_windowController = WeakRef<WindowController>(controller);
    // The controller follows the window in the responder chain.
    setNextResponder(controller);
}

Screen* Window::screen() const
{
    return Screen::screenForRect(m_frame);
}

// Order and status.

void Window::orderFront(Object*)
{
    orderWindow(1, nullptr);
}

void Window::orderBack(Object*)
{
    orderWindow(-1, nullptr);
}

void Window::orderOut(Object*)
{
    orderWindow(0, nullptr);
}

void Window::orderWindow(int place, Window* relativeTo)
{
    Application::shared()->orderWindow(this, place, relativeTo);
}

void Window::makeKeyAndOrderFront(Object* sender)
{
    orderFront(sender);
    makeKeyWindow();
    if (canBecomeMainWindow())
        makeMainWindow();
}

bool Window::isKeyWindow() const
{
    return Application::shared()->keyWindow() == this;
}

bool Window::isMainWindow() const
{
    return Application::shared()->mainWindow() == this;
}

bool Window::canBecomeKeyWindow()
{
    return (m_styleMask & (WindowStyle::Titled | WindowStyle::Resizable)) != 0;
}

bool Window::canBecomeMainWindow()
{
    return m_visible && (m_styleMask & WindowStyle::Titled) && !isSheet();
}

void Window::makeKeyWindow()
{
    if (!canBecomeKeyWindow())
        return;
    Application::shared()->setKeyWindow(this);
}

void Window::makeMainWindow()
{
    if (!canBecomeMainWindow())
        return;
    Application::shared()->setMainWindow(this);
}

void Window::becomeKeyWindow()
{
    if (!firstResponder())
        makeFirstResponder(initialFirstResponder());
    m_cursorRectsValid = false;
    tellViewsKeyStateChanged();
    postNotification(WindowNotification::DidBecomeKey);
}

void Window::resignKeyWindow()
{
    tellViewsKeyStateChanged();
    postNotification(WindowNotification::DidResignKey);
}

void Window::tellViewsKeyStateChanged()
{
    if (!m_contentView)
        return;
    // A view may change the tree while it redraws; the views are held for the walk.
    std::vector<Ref<View>> views;
    for (View* view : m_contentView->viewsInTree())
        views.push_back(Ref<View>::retain(view));
    for (const Ref<View>& view : views)
        view->windowChangedKeyState();
}

void Window::becomeMainWindow()
{
    postNotification(WindowNotification::DidBecomeMain);
}

void Window::resignMainWindow()
{
    postNotification(WindowNotification::DidResignMain);
}

// First responder.

Responder* Window::firstResponder() const noexcept
{
    Ref<Responder> responder = m_firstResponder.lock();
    return responder ? responder.get() : const_cast<Window*>(this);
}

bool Window::makeFirstResponder(Responder* responder)
{
    Responder* current = firstResponder();
    if (responder == current)
        return true;
    if (current && current != this && !current->resignFirstResponder())
        return false;
    if (!responder || responder == this) {
        m_firstResponder = WeakRef<Responder>(this);
        return true;
    }
    if (!responder->acceptsFirstResponder() || !responder->becomeFirstResponder()) {
        // The old one has resigned: the window itself holds the status now.
        m_firstResponder = WeakRef<Responder>(this);
        return false;
    }
    m_firstResponder = WeakRef<Responder>(responder);
    return true;
}

View* Window::initialFirstResponder() const
{
    return m_initialFirstResponder.lock().get();
}

void Window::setInitialFirstResponder(View* view)
{
    m_initialFirstResponder = WeakRef<View>(view);
}

void Window::selectNextKeyView(Object*)
{
    View* current = dynamic_cast<View*>(firstResponder());
    View* next = current ? current->nextValidKeyView() : initialFirstResponder();
    if (next)
        makeFirstResponder(next);
}

void Window::selectPreviousKeyView(Object*)
{
    View* current = dynamic_cast<View*>(firstResponder());
    View* previous = current ? current->previousValidKeyView() : initialFirstResponder();
    if (previous)
        makeFirstResponder(previous);
}

// Child windows and sheets.

void Window::addChildWindow(Window* child, int place)
{
    if (!child || child == this)
        return;
    removeChildWindow(child);
    m_childWindows.emplace_back(WeakRef<Window>(child), place);
    child->m_parentWindow = WeakRef<Window>(this);
    if (m_visible)
        child->orderWindow(place >= 0 ? 1 : -1, this);
}

void Window::removeChildWindow(Window* child)
{
    m_childWindows.erase(std::remove_if(m_childWindows.begin(), m_childWindows.end(),
                             [child](const std::pair<WeakRef<Window>, int>& entry) {
                                 return entry.first.expired() || entry.first.lock().get() == child;
                             }),
        m_childWindows.end());
    if (child && child->parentWindow() == this)
        child->m_parentWindow = nullptr;
}

std::vector<Window*> Window::childWindows() const
{
    std::vector<Window*> children;
    for (const auto& entry : m_childWindows) {
        if (Ref<Window> child = entry.first.lock())
            children.push_back(child.get());
    }
    return children;
}

Window* Window::parentWindow() const noexcept
{
    return m_parentWindow.lock().get();
}

Window* Window::attachedSheet() const noexcept
{
    return m_attachedSheet.get();
}

Window* Window::sheetParent() const noexcept
{
    return m_sheetParent.lock().get();
}

void Window::setSheetParent(Window* parent)
{
    m_sheetParent = WeakRef<Window>(parent);
}

void Window::setAttachedSheet(Window* sheet)
{
    m_attachedSheet = Ref<Window>::retain(sheet);
}

// Events.

void Window::sendEvent(Event* event)
{
    if (!event)
        return;
    Ref<Window> keep = Ref<Window>::retain(this);
    const EventType type = event->type();
    switch (type) {
    case EventType::LeftMouseDown:
    case EventType::RightMouseDown:
    case EventType::OtherMouseDown: {
        if (m_ignoresMouseEvents)
            return;
        View* hit = m_contentView ? m_contentView->hitTest(event->locationInWindow()) : nullptr;
        m_mouseDownView = WeakRef<View>(hit);
        if (!hit)
            return;
        if (type == EventType::LeftMouseDown) {
            if (!isKeyWindow() && canBecomeKeyWindow()) {
                makeKeyWindow();
                if (canBecomeMainWindow())
                    makeMainWindow();
                if (!hit->acceptsFirstMouse(event))
                    return;
            }
            if (hit != firstResponder() && hit->acceptsFirstResponder())
                makeFirstResponder(hit);
            hit->mouseDown(event);
        } else if (type == EventType::RightMouseDown) {
            hit->rightMouseDown(event);
        } else {
            hit->otherMouseDown(event);
        }
        return;
    }
    case EventType::LeftMouseDragged:
    case EventType::RightMouseDragged:
    case EventType::OtherMouseDragged:
    case EventType::LeftMouseUp:
    case EventType::RightMouseUp:
    case EventType::OtherMouseUp: {
        if (type == EventType::LeftMouseDragged || type == EventType::RightMouseDragged || type == EventType::OtherMouseDragged)
            updateTrackingRects(event);
        Ref<View> target = m_mouseDownView.lock();
        if (!target)
            return;
        switch (type) {
        case EventType::LeftMouseDragged: target->mouseDragged(event); break;
        case EventType::RightMouseDragged: target->rightMouseDragged(event); break;
        case EventType::OtherMouseDragged: target->otherMouseDragged(event); break;
        case EventType::LeftMouseUp: target->mouseUp(event); break;
        case EventType::RightMouseUp: target->rightMouseUp(event); break;
        default: target->otherMouseUp(event); break;
        }
        return;
    }
    case EventType::MouseMoved:
        dispatchMouseMoved(event);
        return;
    case EventType::MouseEntered:
    case EventType::MouseExited: {
        // To the owner of the tracking rectangle the event names.
        if (!m_contentView)
            return;
        for (View* view : m_contentView->viewsInTree()) {
            for (const TrackingRect& tracking : view->trackingRects()) {
                if (tracking.tag != event->trackingNumber() || !tracking.owner)
                    continue;
                if (type == EventType::MouseEntered)
                    tracking.owner->mouseEntered(event);
                else
                    tracking.owner->mouseExited(event);
                return;
            }
        }
        return;
    }
    case EventType::KeyDown:
        if (firstResponder()->performKeyEquivalent(event))
            return;
        if (m_contentView && m_contentView->performKeyEquivalent(event))
            return;
        if (Menu* mainMenu = Application::shared()->mainMenu(); mainMenu && mainMenu->performKeyEquivalent(event))
            return;
        firstResponder()->keyDown(event);
        return;
    case EventType::KeyUp:
        firstResponder()->keyUp(event);
        return;
    case EventType::FlagsChanged:
        firstResponder()->flagsChanged(event);
        return;
    case EventType::ScrollWheel: {
        View* hit = m_contentView ? m_contentView->hitTest(event->locationInWindow()) : nullptr;
        if (hit)
            hit->scrollWheel(event);
        return;
    }
    case EventType::CursorUpdate:
        firstResponder()->cursorUpdate(event);
        return;
    default:
        return;
    }
}

void Window::dispatchMouseMoved(Event* event)
{
    updateTrackingRects(event);
    updateCursor(event->locationInWindow());
    if (m_acceptsMouseMoved)
        firstResponder()->mouseMoved(event);
}

void Window::updateTrackingRects(Event* event)
{
    if (!m_contentView)
        return;
    const Point location = event->locationInWindow();
    for (View* view : m_contentView->viewsInTree()) {
        const bool shown = !view->isHiddenOrHasHiddenAncestor();
        const Point local = view->convertPointFromView(location, nullptr);
        for (TrackingRect& tracking : view->m_trackingRects) {
            const bool inside = shown && view->mouseInRect(local, tracking.rect);
            if (inside == tracking.inside)
                continue;
            tracking.inside = inside;
            // Entered and exited events are events of their own, dispatched after this one.
            Application::shared()->postEvent(Event::makeEnterExitEvent(inside ? EventType::MouseEntered : EventType::MouseExited,
                                                 location, event->modifierFlags(), event->timestamp(), m_windowNumber, 0,
                                                 tracking.tag, tracking.userData)
                                                 .get(),
                false);
        }
    }
}

void Window::updateCursor(Point location)
{
    if (!m_cursorRectsEnabled || !m_contentView || !isKeyWindow())
        return;
    View* hit = m_contentView->hitTest(location);
    for (View* view = hit; view; view = view->superview()) {
        const Point local = view->convertPointFromView(location, nullptr);
        for (auto it = view->cursorRects().rbegin(); it != view->cursorRects().rend(); ++it) {
            if (view->mouseInRect(local, it->rect)) {
                it->cursor->set();
                return;
            }
        }
    }
    Cursor::arrowCursor()->set();
}

Point Window::convertBaseToScreen(Point point) const
{
    const Rect content = contentRectForFrameRect(m_frame);
    return Point::make(point.x + content.origin.x, point.y + content.origin.y);
}

Point Window::convertScreenToBase(Point point) const
{
    const Rect content = contentRectForFrameRect(m_frame);
    return Point::make(point.x - content.origin.x, point.y - content.origin.y);
}

Point Window::mouseLocationOutsideOfEventStream() const
{
    return convertScreenToBase(Application::shared()->mouseLocation());
}

void Window::invalidateCursorRectsForView(View* view)
{
    if (view)
        view->discardCursorRects();
    m_cursorRectsValid = false;
}

void Window::resetCursorRects()
{
    m_cursorRectsValid = true;
    if (!m_contentView)
        return;
    std::vector<Ref<View>> views{m_contentView};
    for (std::size_t i = 0; i < views.size(); ++i) {
        const Ref<View> view = views[i];
        view->discardCursorRects();
        if (!view->isHiddenOrHasHiddenAncestor())
            view->resetCursorRects();
        for (const Ref<View>& subview : view->subviews())
            views.push_back(subview);
    }
}

// Closing and miniaturising.

void Window::performClose(Object* sender)
{
    bool shouldClose = true;
    if (auto* windowDelegate = dynamic_cast<WindowDelegate*>(delegate()))
        shouldClose = windowDelegate->windowShouldClose(this);
    if (!shouldClose) {
        beep();
        return;
    }
    close();
}

void Window::close()
{
    Ref<Window> keep = Ref<Window>::retain(this);
    postNotification(WindowNotification::WillClose);
    orderOut(nullptr);
    if (Window* parent = parentWindow())
        parent->removeChildWindow(this);
    Application::shared()->windowClosed(this);
}

void Window::miniaturize(Object*)
{
    if (m_miniaturized)
        return;
    postNotification(WindowNotification::WillMiniaturize);
    m_miniaturized = true;
    Application::shared()->orderWindow(this, 0, nullptr);
    postNotification(WindowNotification::DidMiniaturize);
}

void Window::deminiaturize(Object*)
{
    if (!m_miniaturized)
        return;
    m_miniaturized = false;
    orderFront(nullptr);
    postNotification(WindowNotification::DidDeminiaturize);
}

// Display.

void Window::display()
{
    if (m_contentView)
        m_contentView->display();
    m_viewsNeedDisplay = false;
    flushWindow();
}

void Window::displayIfNeeded()
{
    if (m_contentView)
        m_contentView->displayIfNeeded();
    m_viewsNeedDisplay = false;
    flushWindow();
}

void Window::setViewsNeedDisplay(bool needsDisplay)
{
    m_viewsNeedDisplay = needsDisplay;
}

void Window::enableFlushWindow()
{
    if (m_flushDisabled > 0)
        --m_flushDisabled;
}

void Window::flushWindow()
{
    if (m_flushDisabled > 0)
        return;
    if (QWidget* top = existingWidget())
        top->update();
}

void Window::update()
{
    Ref<Window> keep = Ref<Window>::retain(this);
    if (m_visible && m_autodisplay && m_viewsNeedDisplay)
        displayIfNeeded();
    if (m_visible && !m_cursorRectsValid && m_cursorRectsEnabled)
        resetCursorRects();
    postNotification(WindowNotification::DidUpdate);
}

void Window::postNotification(const QString& name)
{
    if (isBeingDestroyed())
        return;
    Ref<Notification> notification = Notification::make(name, this);
    if (auto* windowDelegate = dynamic_cast<WindowDelegate*>(delegate())) {
        using Handler = void (WindowDelegate::*)(Notification&);
        static const std::pair<const QString*, Handler> handlers[] = {
            {&WindowNotification::WillClose, &WindowDelegate::windowWillClose},
            {&WindowNotification::DidBecomeKey, &WindowDelegate::windowDidBecomeKey},
            {&WindowNotification::DidResignKey, &WindowDelegate::windowDidResignKey},
            {&WindowNotification::DidBecomeMain, &WindowDelegate::windowDidBecomeMain},
            {&WindowNotification::DidResignMain, &WindowDelegate::windowDidResignMain},
            {&WindowNotification::DidUpdate, &WindowDelegate::windowDidUpdate},
            {&WindowNotification::DidMove, &WindowDelegate::windowDidMove},
            {&WindowNotification::DidResize, &WindowDelegate::windowDidResize},
            {&WindowNotification::WillMiniaturize, &WindowDelegate::windowWillMiniaturize},
            {&WindowNotification::DidMiniaturize, &WindowDelegate::windowDidMiniaturize},
            {&WindowNotification::DidDeminiaturize, &WindowDelegate::windowDidDeminiaturize},
            {&WindowNotification::WillBeginSheet, &WindowDelegate::windowWillBeginSheet},
            {&WindowNotification::DidEndSheet, &WindowDelegate::windowDidEndSheet},
        };
        for (const auto& [handlerName, handler] : handlers) {
            if (*handlerName == name) {
                (windowDelegate->*handler)(*notification);
                break;
            }
        }
    }
    NotificationCenter::defaultCenter().postNotification(notification.get());
}

// The window on screen.

QWidget* Window::existingWidget() const noexcept
{
    return m_widgetHost ? m_widgetHost->widget.data() : nullptr;
}

QWidget* Window::widget()
{
    if (QWidget* top = existingWidget())
        return top;
    if (!m_widgetHost)
        m_widgetHost = std::make_unique<WidgetHost>();
    auto* top = new WindowTopLevelWidget(m_windowNumber);
    m_widgetHost->widget = top;
    // A move the window manager made (the user dragging the window, perhaps to another screen)
    // becomes the window's frame, so that its observers hear of it as of any other move.
    top->moved = [this, top] {
        const Rect content = contentRectForFrameRect(m_frame);
        const float mainTop = Screen::mainScreen()->frame().maxY();
        const QPoint placed(int(std::lround(content.origin.x)), int(std::lround(mainTop - content.maxY())));
        const QPoint at = top->geometry().topLeft();
        if (at == placed)
            return;
        const Rect moved = Rect::makeXYWH(float(at.x()), mainTop - float(at.y()) - content.size.height, content.size.width,
                                          content.size.height);
        applyFrame(frameRectForContentRect(moved, m_styleMask), false);
    };
    AccessibilityBridge::widgetMade(this, top);
    Qt::WindowFlags flags = Qt::Window;
    if (!(m_styleMask & WindowStyle::Titled))
        flags |= Qt::FramelessWindowHint;
    if (m_level > WindowLevel::Normal)
        flags |= Qt::WindowStaysOnTopHint;
    top->setWindowFlags(flags);
    top->setWindowTitle(m_title);
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        top->setWindowOpacity(std::clamp(double(m_alphaValue), 0.0, 1.0));
    if (m_contentView) {
        QWidget* content = m_contentView->widget();
        content->setParent(top);
        content->show();
    }
    placeWidget();
    Application::shared()->installInputFilter();
    return top;
}

void Window::placeWidget()
{
    QWidget* top = existingWidget();
    if (!top)
        return;
    const Rect content = contentRectForFrameRect(m_frame);
    const Rect mainFrame = Screen::mainScreen()->frame();
    // Qt places top-level widgets y down from the main screen's top.
    const int x = int(std::lround(content.origin.x));
    const int y = int(std::lround(mainFrame.maxY() - content.maxY()));
    top->setGeometry(x, y, int(std::lround(content.size.width)), int(std::lround(content.size.height)));
    if (m_contentView && m_contentView->existingWidget())
        m_contentView->existingWidget()->setGeometry(0, 0, top->width(), top->height());
}

QString Window::description() const
{
    return formatted("<%@: %p number=%d frame=(%g, %g, %g, %g) title=\"%@\">", className(), static_cast<const void*>(this),
        m_windowNumber, double(m_frame.origin.x), double(m_frame.origin.y), double(m_frame.size.width),
        double(m_frame.size.height), m_title);
}

// Panels.

Ref<Panel> Panel::create(const Rect& contentRect, unsigned styleMask, BackingStore backing, bool defer)
{
    return makeRef<Panel>(contentRect, styleMask, backing, defer);
}

Panel::Panel(const Rect& contentRect, unsigned styleMask, BackingStore backing, bool defer)
    : Window(contentRect, styleMask, backing, defer)
{
    setHidesOnDeactivate(true);
    setReleasedWhenClosed(false);
}

void Panel::setFloatingPanel(bool floating)
{
    m_floating = floating;
    setLevel(floating ? WindowLevel::Floating : WindowLevel::Normal);
}

// Accessibility.

QStringList Window::accessibilityAttributeNames()
{
    static const QStringList names = {AccessibilityAttribute::Role, AccessibilityAttribute::RoleDescription,
        AccessibilityAttribute::Subrole, AccessibilityAttribute::Title, AccessibilityAttribute::Parent,
        AccessibilityAttribute::Children, AccessibilityAttribute::Window, AccessibilityAttribute::TopLevelUIElement,
        AccessibilityAttribute::Position, AccessibilityAttribute::Size, AccessibilityAttribute::Focused,
        AccessibilityAttribute::Main, AccessibilityAttribute::Minimized};
    return names;
}

Ref<Object> Window::accessibilityAttributeValue(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::Role)
        return String::make(isSheet() ? AccessibilityRole::Sheet : AccessibilityRole::Window);
    if (attribute == AccessibilityAttribute::Subrole) {
        if (m_level >= WindowLevel::Floating)
            return String::make(AccessibilitySubrole::FloatingWindow);
        if (m_styleMask & WindowStyle::Titled)
            return String::make(AccessibilitySubrole::StandardWindow);
        return String::make(AccessibilitySubrole::Unknown);
    }
    if (attribute == AccessibilityAttribute::RoleDescription)
        return String::make(accessibilityRoleDescriptionForUIElement(this));
    if (attribute == AccessibilityAttribute::Title)
        return String::make(m_title);
    if (attribute == AccessibilityAttribute::Parent)
        return Ref<Object>::retain(Application::existing());
    if (attribute == AccessibilityAttribute::Children)
        return accessibilityUnignoredChildrenForOnlyChild(m_contentView.get());
    if (attribute == AccessibilityAttribute::Window || attribute == AccessibilityAttribute::TopLevelUIElement)
        return Ref<Object>::retain(this);
    if (attribute == AccessibilityAttribute::Position)
        return accessibilityPositionValue(m_frame);
    if (attribute == AccessibilityAttribute::Size)
        return accessibilitySizeValue(m_frame);
    if (attribute == AccessibilityAttribute::Focused)
        return Number::fromBool(isKeyWindow());
    if (attribute == AccessibilityAttribute::Main)
        return Number::fromBool(isMainWindow());
    if (attribute == AccessibilityAttribute::Minimized)
        return Number::fromBool(m_miniaturized);
    return nullptr;
}

Ref<Object> Window::accessibilityHitTest(Point point)
{
    if (m_contentView && pointInRect(point, contentRectForFrameRect(m_frame)))
        return m_contentView->accessibilityHitTest(point);
    return Ref<Object>::retain(this);
}

Ref<Object> Window::accessibilityFocusedUIElement()
{
    Responder* first = firstResponder();
    if (first && first != this)
        return first->accessibilityFocusedUIElement();
    return Ref<Object>::retain(this);
}
