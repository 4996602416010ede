#include "Application.h"

#include "Accessibility.h"
#include "Event.h"
#include "Menu.h"
#include "Presenter.h"
#include "Screen.h"
#include "View.h"
#include "Window.h"

#include "Array.h"
#include "Beep.h"
#include "Exception.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "RunLoop.h"
#include "String.h"
#include "Timer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QStyleHints>
#include <QWidget>

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(Application, Responder)
TV_DEFINE_CLASS(ModalSession, Object)

namespace ApplicationNotification {
const QString WillFinishLaunching = QStringLiteral("NSApplicationWillFinishLaunchingNotification");
const QString DidFinishLaunching = QStringLiteral("NSApplicationDidFinishLaunchingNotification");
const QString WillBecomeActive = QStringLiteral("NSApplicationWillBecomeActiveNotification");
const QString DidBecomeActive = QStringLiteral("NSApplicationDidBecomeActiveNotification");
const QString WillResignActive = QStringLiteral("NSApplicationWillResignActiveNotification");
const QString DidResignActive = QStringLiteral("NSApplicationDidResignActiveNotification");
const QString WillUpdate = QStringLiteral("NSApplicationWillUpdateNotification");
const QString DidUpdate = QStringLiteral("NSApplicationDidUpdateNotification");
const QString WillTerminate = QStringLiteral("NSApplicationWillTerminateNotification");
} // namespace ApplicationNotification

const char* const Application::windowNumberProperty = "tolvaneWindowNumber";

namespace {

Application* applicationInstance = nullptr;
double applicationDoubleClickInterval = -1;

Ref<Application>& applicationHolder()
{
    static Ref<Application> holder;
    return holder;
}

// Qt's widgets must go before the Qt application does, which is before static destructors run.
void applicationDropWidgets()
{
    if (!applicationInstance)
        return;
    for (Window* window : applicationInstance->windows()) {
        if (QWidget* top = window->existingWidget())
            delete top;
    }
}

unsigned applicationFlagsFromQt(Qt::KeyboardModifiers modifiers)
{
    // Qt's Control is the key that shortcuts use here, the toolkit's command key; Qt's Meta is the
    // toolkit's control key.
    unsigned flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= ModifierFlag::Shift;
    if (modifiers & Qt::ControlModifier)
        flags |= ModifierFlag::Command;
    if (modifiers & Qt::MetaModifier)
        flags |= ModifierFlag::Control;
    if (modifiers & Qt::AltModifier)
        flags |= ModifierFlag::Option;
    if (modifiers & Qt::KeypadModifier)
        flags |= ModifierFlag::NumericPad;
    return flags;
}

QString applicationKeyCharacters(const QKeyEvent& event, bool ignoringModifiers)
{
    switch (event.key()) {
    case Qt::Key_Left: return QString(QChar(FunctionKey::LeftArrow));
    case Qt::Key_Right: return QString(QChar(FunctionKey::RightArrow));
    case Qt::Key_Up: return QString(QChar(FunctionKey::UpArrow));
    case Qt::Key_Down: return QString(QChar(FunctionKey::DownArrow));
    case Qt::Key_Home: return QString(QChar(FunctionKey::Home));
    case Qt::Key_End: return QString(QChar(FunctionKey::End));
    case Qt::Key_PageUp: return QString(QChar(FunctionKey::PageUp));
    case Qt::Key_PageDown: return QString(QChar(FunctionKey::PageDown));
    case Qt::Key_Delete: return QString(QChar(FunctionKey::Delete));
    case Qt::Key_Insert: return QString(QChar(FunctionKey::Insert));
    case Qt::Key_Help: return QString(QChar(FunctionKey::Help));
    case Qt::Key_Return: return QStringLiteral("\r");
    case Qt::Key_Enter: return QString(QChar(3));
    case Qt::Key_Tab: return QStringLiteral("\t");
    case Qt::Key_Backtab: return QString(QChar(0x19));
    case Qt::Key_Backspace: return QString(QChar(0x7F));
    case Qt::Key_Escape: return QString(QChar(0x1B));
    default: break;
    }
    if (event.key() >= Qt::Key_F1 && event.key() <= Qt::Key_F35)
        return QString(QChar(char16_t(FunctionKey::F1 + (event.key() - Qt::Key_F1))));
    if (!ignoringModifiers && !(event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return event.text();
    if (event.key() >= Qt::Key_Space && event.key() <= Qt::Key_AsciiTilde) {
        QChar c(char16_t(event.key()));
        return (event.modifiers() & Qt::ShiftModifier) ? QString(c) : QString(c.toLower());
    }
    return event.text();
}

} // namespace

// Turns Qt's input on the windows' widgets into events at the tail of the queue.
struct Application::InputFilter : QObject {
    Application* application = nullptr;
    int clickCount = 0;
    double lastClickTime = -1e9;
    QPoint lastClickPosition;
    int eventNumber = 0;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        QWidget* top = widget->window();
        const QVariant number = top ? top->property(Application::windowNumberProperty) : QVariant();
        if (!number.isValid())
            return false;
        Window* window = application->windowWithWindowNumber(number.toInt());
        if (!window)
            return false;
        const double now = Event::currentTimestamp();
        auto baseLocation = [&](QPointF position) {
            const QPointF inTop = widget->mapTo(top, position);
            return Point::make(float(inTop.x()), float(top->height() - inTop.y()));
        };
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const Point location = baseLocation(mouse->position());
            EventType type = EventType::MouseMoved;
            const bool press = event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseMove;
            const Qt::MouseButton button = mouse->button();
            if (event->type() == QEvent::MouseMove) {
                if (mouse->buttons() & Qt::LeftButton)
                    type = EventType::LeftMouseDragged;
                else if (mouse->buttons() & Qt::RightButton)
                    type = EventType::RightMouseDragged;
                else if (mouse->buttons())
                    type = EventType::OtherMouseDragged;
            } else if (button == Qt::LeftButton) {
                type = press ? EventType::LeftMouseDown : EventType::LeftMouseUp;
            } else if (button == Qt::RightButton) {
                type = press ? EventType::RightMouseDown : EventType::RightMouseUp;
            } else {
                type = press ? EventType::OtherMouseDown : EventType::OtherMouseUp;
            }
            if (press) {
                const QPoint at = mouse->globalPosition().toPoint();
                const bool again = now - lastClickTime <= Application::doubleClickInterval()
                    && (at - lastClickPosition).manhattanLength() <= 4;
                clickCount = again ? clickCount + 1 : 1;
                lastClickTime = now;
                lastClickPosition = at;
            }
            const int clicks = (type == EventType::MouseMoved || type == EventType::LeftMouseDragged
                                   || type == EventType::RightMouseDragged || type == EventType::OtherMouseDragged)
                ? 0
                : clickCount;
            application->postEvent(Event::makeMouseEvent(type, location, applicationFlagsFromQt(mouse->modifiers()), now,
                                       window->windowNumber(), ++eventNumber, clicks)
                                       .get(),
                false);
            return true;
        }
        case QEvent::Wheel: {
            auto* wheel = static_cast<QWheelEvent*>(event);
            application->postEvent(Event::makeScrollWheelEvent(baseLocation(wheel->position()),
                                       applicationFlagsFromQt(wheel->modifiers()), now, window->windowNumber(),
                                       float(wheel->angleDelta().x()) / 120.0f, float(wheel->angleDelta().y()) / 120.0f)
                                       .get(),
                false);
            return true;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            const unsigned flags = applicationFlagsFromQt(key->modifiers());
            const int code = key->key();
            const bool modifierKey = code == Qt::Key_Shift || code == Qt::Key_Control || code == Qt::Key_Meta
                || code == Qt::Key_Alt || code == Qt::Key_CapsLock;
            const EventType type = modifierKey ? EventType::FlagsChanged
                                               : (event->type() == QEvent::KeyPress ? EventType::KeyDown : EventType::KeyUp);
            if (modifierKey && event->type() == QEvent::KeyRelease && key->isAutoRepeat())
                return true;
            application->postEvent(Event::makeKeyEvent(type, Point::zero(), flags, now, window->windowNumber(),
                                       modifierKey ? QString() : applicationKeyCharacters(*key, false),
                                       modifierKey ? QString() : applicationKeyCharacters(*key, true), key->isAutoRepeat(),
                                       // the physical key's code, which the keyboard layout translates
                                       static_cast<unsigned short>(key->nativeScanCode()))
                                       .get(),
                false);
            return true;
        }
        default:
            return false;
        }
    }
};

/// A sheet on screen: its parent and what to do when it ends.
struct Application::SheetRecord {
    Ref<Window> sheet;
    WeakRef<Window> parent;
    SheetEndHandler didEnd;
};

ModalSession::~ModalSession() = default;

// The application.

Application* Application::shared()
{
    if (!applicationInstance)
        setShared(makeRef<Application>());
    return applicationInstance;
}

Application* Application::existing()
{
    return applicationInstance;
}

void Application::setShared(Ref<Application> application)
{
    if (application && applicationInstance && application.get() != applicationInstance) {
        // The windows stay with the new application.
        application->m_windows = applicationInstance->m_windows;
        application->m_onScreen = applicationInstance->m_onScreen;
        application->m_keyWindow = applicationInstance->m_keyWindow;
        application->m_mainWindow = applicationInstance->m_mainWindow;
    }
    applicationInstance = application.get();
    applicationHolder() = std::move(application);
    static bool postRoutineAdded = false;
    if (!postRoutineAdded && QCoreApplication::instance()) {
        qAddPostRoutine(applicationDropWidgets);
        postRoutineAdded = true;
    }
}

Application::Application()
{
    m_terminationHandler = [this] {
        m_running = false;
        RunLoop::current().stop();
        QCoreApplication::exit(0);
    };
}

Application::~Application()
{
    if (applicationInstance == this)
        applicationInstance = nullptr;
    if (m_inputFilter && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(m_inputFilter.get());
    m_onScreen.clear();
}

// Events.

Event* Application::currentEvent() const
{
    return m_currentEvent.get();
}

void Application::postEvent(Event* event, bool atStart)
{
    if (!event)
        return;
    if (atStart)
        m_queue.push_front(Ref<Event>::retain(event));
    else
        m_queue.push_back(Ref<Event>::retain(event));
    // A wait for the next event looks at the queue again; outside one, a pass dispatches it.
    if (m_waitDepth > 0)
        RunLoop::current().stop();
    else
        scheduleDrain();
}

void Application::interruptWait()
{
    // The wait ends without an event (a modal run or the main loop was stopped).
    m_waitInterrupted = true;
    RunLoop::current().stop();
}

void Application::scheduleDrain()
{
    if (m_drainScheduled || m_running)
        return;
    m_drainScheduled = true;
    Ref<Application> keep = Ref<Application>::retain(this);
    RunLoop::current().performAfterDelay(
        [keep] {
            keep->m_drainScheduled = false;
            if (!keep->m_running && keep->m_waitDepth == 0)
                keep->dispatchQueuedEvents();
        },
        0, {RunLoopMode::Default});
}

Ref<Event> Application::nextEventMatchingMask(std::uint32_t mask, QDeadlineTimer untilDate, const QString& mode, bool dequeue)
{
    Ref<Application> keep = Ref<Application>::retain(this);
    bool ranOnce = false;
    for (;;) {
        auto found = std::find_if(m_queue.begin(), m_queue.end(), [mask](const Ref<Event>& e) { return e->matchesMask(mask); });
        if (found != m_queue.end()) {
            Ref<Event> event = *found;
            if (dequeue) {
                m_queue.erase(found);
                m_currentEvent = event;
            }
            return event;
        }
        // A deadline already passed still gives the run loop one pass, for input that waits in Qt.
        if (ranOnce && (untilDate.hasExpired() || m_waitInterrupted)) {
            m_waitInterrupted = false;
            return nullptr;
        }
        ranOnce = true;
        ++m_waitDepth;
        struct WaitFrame {
            int& depth;
            ~WaitFrame() { --depth; }
        } frame{m_waitDepth};
        RunLoop::current().runMode(mode, untilDate.hasExpired() ? QDeadlineTimer(0) : untilDate);
    }
}

void Application::discardEventsMatchingMask(std::uint32_t mask, Event* beforeEvent)
{
    std::deque<Ref<Event>> kept;
    bool reached = false;
    for (Ref<Event>& event : m_queue) {
        if (event.get() == beforeEvent)
            reached = true;
        if (!reached && event->matchesMask(mask))
            continue;
        kept.push_back(std::move(event));
    }
    m_queue = std::move(kept);
}

void Application::dispatchOne(Event* event)
{
    if (isBlockedByModality(event)) {
        if (event->type() == EventType::LeftMouseDown || event->type() == EventType::RightMouseDown)
            beep();
        return;
    }
    sendEvent(event);
    updateWindows();
}

void Application::setCurrentEvent(Event* event)
{
    m_currentEvent = Ref<Event>::retain(event);
}

void Application::dispatchQueuedEvents()
{
    Ref<Application> keep = Ref<Application>::retain(this);
    while (!m_queue.empty()) {
        Ref<Event> event = m_queue.front();
        m_queue.pop_front();
        m_currentEvent = event;
        dispatchOne(event.get());
    }
}

bool Application::isBlockedByModality(Event* event) const
{
    const EventType type = event->type();
    const bool input = type == EventType::LeftMouseDown || type == EventType::RightMouseDown
        || type == EventType::OtherMouseDown || type == EventType::KeyDown || type == EventType::KeyUp
        || type == EventType::ScrollWheel;
    if (!input)
        return false;
    Window* window = type == EventType::KeyDown || type == EventType::KeyUp ? keyWindow() : event->windowNumber() ? windowWithWindowNumber(event->windowNumber()) : nullptr;
    if (!window)
        return false;
    // A window with a sheet takes no input; its sheet does.
    if (window->attachedSheet())
        return true;
    ModalSession* session = innermostSession();
    if (!session)
        return false;
    Window* modal = session->window();
    for (Window* w = window; w; w = w->sheetParent() ? w->sheetParent() : w->parentWindow()) {
        if (w == modal)
            return false;
    }
    return !window->worksWhenModal();
}

void Application::sendEvent(Event* event)
{
    if (!event)
        return;
    Ref<Event> keepEvent = Ref<Event>::retain(event);
    Ref<Application> keep = Ref<Application>::retain(this);
    m_currentEvent = keepEvent;
    m_modifierFlags = event->modifierFlags();
    Window* window = event->windowNumber() ? windowWithWindowNumber(event->windowNumber()) : nullptr;
    if (event->isMouseEvent() || event->type() == EventType::ScrollWheel) {
        m_mouseLocation = window ? window->convertBaseToScreen(event->locationInWindow()) : event->locationInWindow();
    }
    Ref<Window> target;
    switch (event->type()) {
    case EventType::KeyDown:
    case EventType::KeyUp:
    case EventType::FlagsChanged:
        target = Ref<Window>::retain(keyWindow() ? keyWindow() : window);
        break;
    case EventType::MouseMoved:
        if (window)
            target = Ref<Window>::retain(window);
        else if (keyWindow() && keyWindow()->acceptsMouseMovedEvents())
            target = Ref<Window>::retain(keyWindow());
        break;
    case EventType::AppKitDefined:
        if (event->subtype() == ToolkitEventSubtype::ApplicationActivated)
            activateIgnoringOtherApps(false);
        else if (event->subtype() == ToolkitEventSubtype::ApplicationDeactivated)
            deactivate();
        break;
    default:
        target = Ref<Window>::retain(window);
        break;
    }
    if (target)
        target->sendEvent(event);
}

void Application::startPeriodicEvents(double delay, double period)
{
    if (periodicEventsRunning())
        raiseException(ExceptionName::InternalInconsistency, QStringLiteral("Periodic events are already being generated"));
    m_periodicPeriod = period;
    m_periodicBase = Event::currentTimestamp() + delay;
    Ref<Application> keep = Ref<Application>::retain(this);
    m_periodicFirst = Timer::create(delay, false, [keep](Timer&) {
        keep->m_periodicFirst = nullptr;
        keep->periodicTick(keep->m_periodicBase);
        keep->m_periodicRepeating = Timer::create(keep->m_periodicPeriod, true, [keep](Timer&) {
            // The time this tick was due: a whole number of periods after the first, the last
            // one that has passed.
            const double now = Event::currentTimestamp();
            const double periods = keep->m_periodicPeriod > 0
                ? std::floor((now - keep->m_periodicBase) / keep->m_periodicPeriod + 1e-9)
                : 0;
            keep->periodicTick(keep->m_periodicBase + periods * keep->m_periodicPeriod);
        });
        RunLoop::current().addTimer(keep->m_periodicRepeating, RunLoopMode::Common);
    });
    RunLoop::current().addTimer(m_periodicFirst, RunLoopMode::Common);
}

void Application::periodicTick(double dueTime)
{
    const bool waiting = std::any_of(m_queue.begin(), m_queue.end(), [](const Ref<Event>& e) { return e->type() == EventType::Periodic; });
    if (waiting)
        return;
    postEvent(Event::makeOtherEvent(EventType::Periodic, Point::zero(), m_modifierFlags, dueTime, 0, 0, 0, 0).get(), false);
}

void Application::stopPeriodicEvents()
{
    if (m_periodicFirst)
        m_periodicFirst->invalidate();
    if (m_periodicRepeating)
        m_periodicRepeating->invalidate();
    m_periodicFirst = nullptr;
    m_periodicRepeating = nullptr;
    discardEventsMatchingMask(EventMask::Periodic, nullptr);
}

double Application::doubleClickInterval()
{
    if (applicationDoubleClickInterval >= 0)
        return applicationDoubleClickInterval;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QGuiApplication::styleHints())
        return QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0;
    return 0.5;
}

void Application::setDoubleClickInterval(double seconds)
{
    applicationDoubleClickInterval = seconds;
}

void Application::run()
{
    Ref<Application> keep = Ref<Application>::retain(this);
    m_running = true;
    while (m_running) {
        Ref<Event> event = nextEventMatchingMask(EventMask::Any, QDeadlineTimer::Forever, RunLoopMode::Default, true);
        if (event)
            dispatchOne(event.get());
    }
}

void Application::stop(Object*)
{
    if (!m_running)
        return;
    m_running = false;
    // Wakes the wait for the next event, so that run() sees the flag.
    if (m_waitDepth > 0)
        interruptWait();
}

void Application::finishLaunching()
{
    postNotification(ApplicationNotification::WillFinishLaunching);
    postNotification(ApplicationNotification::DidFinishLaunching);
}

// Actions.

bool Application::tryToPerform(Selector action, Object* argument)
{
    if (respondsToAction(action)) {
        perform(action, {Ref<Object>::retain(argument)});
        return true;
    }
    Object* appDelegate = delegate();
    if (appDelegate && appDelegate->respondsToSelector(action)) {
        appDelegate->perform(action, {Ref<Object>::retain(argument)});
        return true;
    }
    return false;
}

Object* Application::targetForAction(Selector action, Object* target, Object* sender)
{
    if (target)
        return target->respondsToSelector(action) ? target : nullptr;
    auto searchWindow = [&](Window* window) -> Object* {
        for (Responder* responder = window->firstResponder(); responder; responder = responder->nextResponder()) {
            if (responder->respondsToAction(action))
                return responder;
        }
        Object* windowDelegate = window->delegate();
        if (windowDelegate && windowDelegate->respondsToSelector(action))
            return windowDelegate;
        return nullptr;
    };
    Window* key = keyWindow();
    if (key) {
        if (Object* found = searchWindow(key))
            return found;
    }
    Window* main = mainWindow();
    if (main && main != key) {
        if (Object* found = searchWindow(main))
            return found;
    }
    if (respondsToAction(action))
        return this;
    Object* appDelegate = delegate();
    if (appDelegate && appDelegate->respondsToSelector(action))
        return appDelegate;
    return nullptr;
}

bool Application::sendAction(Selector action, Object* target, Object* sender)
{
    if (action.isNull())
        return false;
    Object* receiver = targetForAction(action, target, sender);
    if (!receiver)
        return false;
    Ref<Object> keep = Ref<Object>::retain(receiver);
    receiver->perform(action, {Ref<Object>::retain(sender)});
    return true;
}

Window* Application::makeWindowsPerform(Selector selector, bool inOrder)
{
    std::vector<Ref<Window>> candidates;
    if (inOrder) {
        for (Window* window : orderedWindows())
            candidates.push_back(Ref<Window>::retain(window));
        for (Window* window : windows()) {
            if (!window->isVisible())
                candidates.push_back(Ref<Window>::retain(window));
        }
    } else {
        for (Window* window : windows())
            candidates.push_back(Ref<Window>::retain(window));
    }
    for (const Ref<Window>& window : candidates) {
        if (!window->respondsToSelector(selector))
            continue;
        if (window->perform(selector))
            return window.get();
    }
    return nullptr;
}

// Windows.

void Application::addWindow(Window* window)
{
    m_windows.push_back(WeakRef<Window>(window));
}

void Application::removeWindow(Window* window)
{
    m_windows.erase(std::remove_if(m_windows.begin(), m_windows.end(), [](const WeakRef<Window>& w) { return w.expired(); }),
        m_windows.end());
    (void)window;
}

std::vector<Window*> Application::windows() const
{
    std::vector<Window*> result;
    for (const WeakRef<Window>& weak : m_windows) {
        if (Ref<Window> window = weak.lock())
            result.push_back(window.get());
    }
    return result;
}

std::vector<Window*> Application::orderedWindows() const
{
    std::vector<Window*> result;
    for (const Ref<Window>& window : m_onScreen)
        result.push_back(window.get());
    return result;
}

Window* Application::windowWithWindowNumber(int windowNumber) const
{
    for (const WeakRef<Window>& weak : m_windows) {
        Ref<Window> window = weak.lock();
        if (window && window->windowNumber() == windowNumber)
            return window.get();
    }
    return nullptr;
}

Window* Application::keyWindow() const
{
    return m_keyWindow.lock().get();
}

Window* Application::mainWindow() const
{
    return m_mainWindow.lock().get();
}

void Application::orderWindow(Window* window, int place, Window* relativeTo)
{
    Ref<Window> keep = Ref<Window>::retain(window);
    auto current = std::find(m_onScreen.begin(), m_onScreen.end(), keep);
    if (current != m_onScreen.end())
        m_onScreen.erase(current);
    if (place == 0) {
        const bool wasVisible = window->m_visible;
        window->m_visible = false;
        if (QWidget* top = window->existingWidget())
            top->hide();
        for (Window* child : window->childWindows())
            orderWindow(child, 0, nullptr);
        if (wasVisible)
            chooseNewKeyAndMainWindows(window);
        return;
    }
    // Front to back: higher levels first; within a level, where asked.
    auto levelStart = std::find_if(m_onScreen.begin(), m_onScreen.end(), [&](const Ref<Window>& w) { return w->level() <= window->level(); });
    auto levelEnd = std::find_if(levelStart, m_onScreen.end(), [&](const Ref<Window>& w) { return w->level() < window->level(); });
    auto position = place > 0 ? levelStart : levelEnd;
    if (relativeTo && relativeTo->level() == window->level()) {
        auto relative = std::find(m_onScreen.begin(), m_onScreen.end(), Ref<Window>::retain(relativeTo));
        if (relative != m_onScreen.end())
            position = place > 0 ? relative : relative + 1;
    }
    m_onScreen.insert(position, keep);
    window->m_visible = true;
    window->m_miniaturized = false;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QWidget* top = window->widget();
        top->show();
        // The offscreen platform keeps no stacking order and says so for every raise.
        if (place > 0 && QGuiApplication::platformName() != QLatin1String("offscreen"))
            top->raise();
    }
    // Children stand right by their parent.
    for (const auto& [weakChild, childPlace] : window->m_childWindows) {
        if (Ref<Window> child = weakChild.lock())
            orderWindow(child.get(), childPlace >= 0 ? 1 : -1, window);
    }
}

void Application::moveStatus(WeakRef<Window>& slot, Window* window, void (Window::*resign)(), void (Window::*become)())
{
    Ref<Window> old = slot.lock();
    if (old.get() == window)
        return;
    Ref<Window> keepNew = Ref<Window>::retain(window);
    slot = WeakRef<Window>(window);
    if (old)
        (old.get()->*resign)();
    if (window)
        (window->*become)();
}

void Application::setKeyWindow(Window* window)
{
    moveStatus(m_keyWindow, window, &Window::resignKeyWindow, &Window::becomeKeyWindow);
}

void Application::setMainWindow(Window* window)
{
    moveStatus(m_mainWindow, window, &Window::resignMainWindow, &Window::becomeMainWindow);
}

void Application::chooseNewKeyAndMainWindows(Window* leaving)
{
    if (keyWindow() == leaving) {
        Window* next = nullptr;
        if (Window* parent = leaving->sheetParent(); parent && parent->isVisible() && parent->canBecomeKeyWindow())
            next = parent;
        for (const Ref<Window>& window : m_onScreen) {
            if (next)
                break;
            if (window.get() != leaving && window->canBecomeKeyWindow())
                next = window.get();
        }
        setKeyWindow(next);
    }
    if (mainWindow() == leaving) {
        Window* next = nullptr;
        for (const Ref<Window>& window : m_onScreen) {
            if (window.get() != leaving && window->canBecomeMainWindow()) {
                next = window.get();
                break;
            }
        }
        setMainWindow(next);
    }
}

void Application::windowClosed(Window* window)
{
    // A modal run on a window that closes goes on; ending it is its caller's part. A sheet that
    // closes leaves its parent.
    for (auto it = m_sheets.begin(); it != m_sheets.end(); ++it) {
        if ((*it)->sheet.get() == window) {
            if (Ref<Window> parent = (*it)->parent.lock())
                parent->setAttachedSheet(nullptr);
            window->setSheetParent(nullptr);
            m_sheets.erase(it);
            break;
        }
    }
}

void Application::installInputFilter()
{
    if (m_inputFilter || !QCoreApplication::instance())
        return;
    m_inputFilter = std::make_unique<InputFilter>();
    m_inputFilter->application = this;
    QCoreApplication::instance()->installEventFilter(m_inputFilter.get());
}

// Activation.

void Application::activateIgnoringOtherApps(bool)
{
    if (m_active)
        return;
    postNotification(ApplicationNotification::WillBecomeActive);
    m_active = true;
    for (Window* window : windows()) {
        if (window->m_hiddenByDeactivation) {
            window->m_hiddenByDeactivation = false;
            window->orderFront(nullptr);
        }
    }
    postNotification(ApplicationNotification::DidBecomeActive);
}

void Application::deactivate()
{
    if (!m_active)
        return;
    postNotification(ApplicationNotification::WillResignActive);
    m_active = false;
    for (Window* window : orderedWindows()) {
        if (window->hidesOnDeactivate()) {
            window->m_hiddenByDeactivation = true;
            orderWindow(window, 0, nullptr);
        }
    }
    postNotification(ApplicationNotification::DidResignActive);
}

Menu* Application::mainMenu() const
{
    return m_mainMenu.get();
}

void Application::setMainMenu(Menu* menu)
{
    m_mainMenu = Ref<Menu>::retain(menu);
}

Object* Application::delegate() const
{
    return m_delegate.lock().get();
}

void Application::setDelegate(Object* delegate)
{
    m_delegate = WeakRef<Object>(delegate);
}

// Termination.

void Application::terminate(Object*)
{
    Ref<Application> keep = Ref<Application>::retain(this);
    TerminateReply reply = TerminateReply::Now;
    if (auto* appDelegate = dynamic_cast<ApplicationDelegate*>(delegate()))
        reply = appDelegate->applicationShouldTerminate(this);
    if (reply == TerminateReply::Later) {
        m_awaitingTerminateReply = true;
        m_terminateReply = -1;
        while (m_terminateReply < 0)
            RunLoop::current().runMode(RunLoopMode::ModalPanel, QDeadlineTimer::Forever);
        m_awaitingTerminateReply = false;
        reply = m_terminateReply ? TerminateReply::Now : TerminateReply::Cancel;
    }
    if (reply == TerminateReply::Cancel)
        return;
    postNotification(ApplicationNotification::WillTerminate);
    if (m_terminationHandler)
        m_terminationHandler();
}

void Application::replyToApplicationShouldTerminate(bool shouldTerminate)
{
    if (!m_awaitingTerminateReply)
        return;
    m_terminateReply = shouldTerminate ? 1 : 0;
    RunLoop::current().stop();
}

Application::TerminationHandler Application::setTerminationHandler(TerminationHandler handler)
{
    return std::exchange(m_terminationHandler, std::move(handler));
}

// Updates.

void Application::updateWindows()
{
    Ref<Application> keep = Ref<Application>::retain(this);
    postNotification(ApplicationNotification::WillUpdate);
    std::vector<Ref<Window>> visible(m_onScreen.begin(), m_onScreen.end());
    for (const Ref<Window>& window : visible)
        window->update();
    postNotification(ApplicationNotification::DidUpdate);
}

void Application::postNotification(const QString& name)
{
    Ref<Notification> notification = Notification::make(name, this);
    if (auto* appDelegate = dynamic_cast<ApplicationDelegate*>(delegate())) {
        if (name == ApplicationNotification::WillFinishLaunching)
            appDelegate->applicationWillFinishLaunching(*notification);
        else if (name == ApplicationNotification::DidFinishLaunching)
            appDelegate->applicationDidFinishLaunching(*notification);
        else if (name == ApplicationNotification::DidBecomeActive)
            appDelegate->applicationDidBecomeActive(*notification);
        else if (name == ApplicationNotification::DidResignActive)
            appDelegate->applicationDidResignActive(*notification);
        else if (name == ApplicationNotification::DidUpdate)
            appDelegate->applicationDidUpdate(*notification);
        else if (name == ApplicationNotification::WillTerminate)
            appDelegate->applicationWillTerminate(*notification);
    }
    NotificationCenter::defaultCenter().postNotification(notification.get());
}

// Modal runs.

ModalSession* Application::innermostSession() const
{
    // An ended session leaves the list as it ends.
    return m_sessions.empty() ? nullptr : m_sessions.back().get();
}

Window* Application::modalWindow() const
{
    ModalSession* session = innermostSession();
    return session ? session->window() : nullptr;
}

Ref<ModalSession> Application::beginModalSessionForWindow(Window* window)
{
    Ref<ModalSession> session = Ref<ModalSession>::adopt(new ModalSession);
    session->m_window = Ref<Window>::retain(window);
    m_sessions.push_back(session);
    if (window) {
        if (!window->isVisible())
            window->center();
        window->orderFront(nullptr);
        window->makeKeyWindow();
    }
    return session;
}

int Application::runModalSession(ModalSession* session)
{
    if (!session || session->m_ended)
        return ModalResponse::Aborted;
    Ref<ModalSession> keep = Ref<ModalSession>::retain(session);
    auto dispatchQueue = [&] {
        while (!session->m_stopped) {
            Ref<Event> event = nextEventMatchingMask(EventMask::Any, QDeadlineTimer(0), RunLoopMode::ModalPanel, true);
            if (!event)
                break;
            dispatchOne(event.get());
        }
    };
    // Each wait above already ran the loop once in the modal-panel mode; queued events go first.
    dispatchQueue();
    return session->m_stopped ? session->m_response : ModalResponse::Continues;
}

void Application::endModalSession(ModalSession* session)
{
    if (!session)
        return;
    session->m_ended = true;
    m_sessions.erase(std::remove_if(m_sessions.begin(), m_sessions.end(), [session](const Ref<ModalSession>& s) { return s.get() == session; }),
        m_sessions.end());
}

int Application::runModalForWindow(Window* window)
{
    Ref<Application> keep = Ref<Application>::retain(this);
    Ref<ModalSession> session = beginModalSessionForWindow(window);
    while (!session->m_stopped) {
        Ref<Event> event = nextEventMatchingMask(EventMask::Any, QDeadlineTimer::Forever, RunLoopMode::ModalPanel, true);
        if (event)
            dispatchOne(event.get());
    }
    const int response = session->m_response;
    endModalSession(session.get());
    return response;
}

void Application::stopModalWithCode(int code)
{
    ModalSession* session = innermostSession();
    if (!session)
        return;
    session->m_stopped = true;
    session->m_response = code;
    if (m_waitDepth > 0)
        interruptWait();
}

void Application::stopModal()
{
    stopModalWithCode(ModalResponse::Stopped);
}

void Application::abortModal()
{
    stopModalWithCode(ModalResponse::Aborted);
}

// Sheets.

void Application::beginSheet(Window* sheet, Window* window, SheetEndHandler didEnd)
{
    if (!sheet || !window)
        return;
    if (window->attachedSheet()) {
        raiseException(ExceptionName::InternalInconsistency,
            QStringLiteral("The window already shows a sheet; a second one cannot begin on it"));
    }
    Ref<Window> keepSheet = Ref<Window>::retain(sheet);
    window->postNotification(WindowNotification::WillBeginSheet);
    auto record = std::make_unique<SheetRecord>();
    record->sheet = keepSheet;
    record->parent = WeakRef<Window>(window);
    record->didEnd = std::move(didEnd);
    m_sheets.push_back(std::move(record));
    window->setAttachedSheet(sheet);
    sheet->setSheetParent(window);
    // The sheet hangs from the top of its parent's content area, centred.
    const Rect content = window->contentRectForFrameRect(window->frame());
    const Rect frame = sheet->frame();
    sheet->setFrameOrigin(Point::make(std::floor(content.midX() - frame.size.width / 2), content.maxY() - frame.size.height));
    sheet->orderWindow(1, window);
    sheet->makeKeyWindow();
    Presenter::current().sheetDidBegin(sheet, window);
}

void Application::beginSheet(Window* sheet, Window* window, Object* modalDelegate, Selector didEndSelector, Object* contextInfo)
{
    Ref<Object> keepDelegate = Ref<Object>::retain(modalDelegate);
    Ref<Object> keepContext = Ref<Object>::retain(contextInfo);
    beginSheet(sheet, window, [keepDelegate, didEndSelector, keepContext](Window* endedSheet, int code) {
        if (!keepDelegate || didEndSelector.isNull())
            return;
        performSelector(keepDelegate.get(), didEndSelector,
            {Ref<Object>::retain(static_cast<Object*>(endedSheet)), Number::fromInt(code), keepContext});
    });
}

void Application::endSheet(Window* sheet, int returnCode)
{
    auto it = std::find_if(m_sheets.begin(), m_sheets.end(), [sheet](const std::unique_ptr<SheetRecord>& r) { return r->sheet.get() == sheet; });
    if (it == m_sheets.end())
        return;
    std::unique_ptr<SheetRecord> record = std::move(*it);
    m_sheets.erase(it);
    Ref<Window> parent = record->parent.lock();
    if (parent)
        parent->setAttachedSheet(nullptr);
    sheet->setSheetParent(nullptr);
    Presenter::current().sheetDidEnd(sheet, parent.get());
    if (record->didEnd)
        record->didEnd(sheet, returnCode);
    if (parent)
        parent->postNotification(WindowNotification::DidEndSheet);
}

// Accessibility.

QStringList Application::accessibilityAttributeNames()
{
    static const QStringList names = {AccessibilityAttribute::Role, AccessibilityAttribute::RoleDescription,
        AccessibilityAttribute::Title, AccessibilityAttribute::Children, AccessibilityAttribute::Windows,
        AccessibilityAttribute::MainWindow, AccessibilityAttribute::FocusedWindow,
        AccessibilityAttribute::FocusedUIElement};
    return names;
}

Ref<Object> Application::accessibilityAttributeValue(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::Role)
        return String::make(AccessibilityRole::Application);
    if (attribute == AccessibilityAttribute::RoleDescription)
        return String::make(accessibilityRoleDescriptionForUIElement(this));
    if (attribute == AccessibilityAttribute::Title)
        return String::make(QCoreApplication::applicationName());
    if (attribute == AccessibilityAttribute::Children || attribute == AccessibilityAttribute::Windows) {
        std::vector<Ref<Object>> shown;
        for (Window* window : orderedWindows())
            shown.push_back(Ref<Object>::retain(window));
        return accessibilityUnignoredChildren(shown);
    }
    if (attribute == AccessibilityAttribute::MainWindow)
        return Ref<Object>::retain(mainWindow());
    if (attribute == AccessibilityAttribute::FocusedWindow)
        return Ref<Object>::retain(keyWindow());
    if (attribute == AccessibilityAttribute::FocusedUIElement)
        return accessibilityFocusedUIElement();
    return nullptr;
}

Ref<Object> Application::accessibilityHitTest(Point point)
{
    for (Window* window : orderedWindows()) {
        if (pointInRect(point, window->frame()))
            return window->accessibilityHitTest(point);
    }
    return Ref<Object>::retain(this);
}

Ref<Object> Application::accessibilityFocusedUIElement()
{
    if (Window* key = keyWindow())
        return key->accessibilityFocusedUIElement();
    return Ref<Object>::retain(this);
}
