#pragma once

#include "Geometry.h"
#include "Responder.h"

#include <QDeadlineTimer>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class Event;
class Menu;
class Notification;
class Timer;
class Window;

namespace ApplicationNotification {
extern const QString WillFinishLaunching; // "NSApplicationWillFinishLaunchingNotification"
extern const QString DidFinishLaunching;  // "NSApplicationDidFinishLaunchingNotification"
extern const QString WillBecomeActive;    // "NSApplicationWillBecomeActiveNotification"
extern const QString DidBecomeActive;     // "NSApplicationDidBecomeActiveNotification"
extern const QString WillResignActive;    // "NSApplicationWillResignActiveNotification"
extern const QString DidResignActive;     // "NSApplicationDidResignActiveNotification"
extern const QString WillUpdate;          // "NSApplicationWillUpdateNotification"
extern const QString DidUpdate;           // "NSApplicationDidUpdateNotification"
extern const QString WillTerminate;       // "NSApplicationWillTerminateNotification"
} // namespace ApplicationNotification

/// What modal runs answer when they end other than by a chosen button.
namespace ModalResponse {
constexpr int Stopped = -1000;   // stopModal
constexpr int Aborted = -1001;   // abortModal
constexpr int Continues = -1002; // a modal session that goes on
} // namespace ModalResponse

/// The subtypes of the toolkit-defined events the application posts.
namespace ToolkitEventSubtype {
constexpr short ApplicationActivated = 1;
constexpr short ApplicationDeactivated = 2;
} // namespace ToolkitEventSubtype

enum class TerminateReply { Cancel = 0, Now = 1, Later = 2 };

/// What the application's delegate may answer (found on the delegate object by a cast, as the
/// window's delegate is). The application's notifications reach it through the calls below.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual TerminateReply applicationShouldTerminate(class Application* application) { return TerminateReply::Now; }
    virtual void applicationWillFinishLaunching(Notification& notification) {}
    virtual void applicationDidFinishLaunching(Notification& notification) {}
    virtual void applicationDidBecomeActive(Notification& notification) {}
    virtual void applicationDidResignActive(Notification& notification) {}
    virtual void applicationDidUpdate(Notification& notification) {}
    virtual void applicationWillTerminate(Notification& notification) {}
};

/// A modal run in progress on a window, from `beginModalSessionForWindow` to
/// `endModalSession`. Sheets are sessions of their own window, modal for their parent only.
class ModalSession : public Object {
    TV_OBJECT(ModalSession)
public:
    Window* window() const noexcept { return m_window.get(); }
    bool isStopped() const noexcept { return m_stopped; }
    int response() const noexcept { return m_response; }

protected:
    ~ModalSession() override;

private:
    friend class Application;
    ModalSession() = default;

    Ref<Window> m_window;
    bool m_stopped = false;
    bool m_ended = false;
    int m_response = ModalResponse::Continues;
};

/// The application object: the event queue and its dispatch, the window list with the key and
/// main windows and the frontmost flag, action dispatch along the responder chains, modal runs
/// and sheets, periodic events and termination.
///
/// Events. Qt's input reaches the application through an event filter that turns it into
/// `Event`s and posts them at the tail of the queue; tests post their own. `run()` takes events
/// from the queue and dispatches them with `sendEvent`, then runs the update pass; outside
/// `run()` a posted event is dispatched on the next pass of the run loop in the default mode.
/// `nextEventMatchingMask` runs the run loop in the mode given (event tracking while the mouse
/// is tracked) until a matching event is queued, so only what is scheduled in that mode runs
/// meanwhile.
///
/// There is one application, `shared()`; a subclass is installed with `setShared` before
/// anything asks for it. Main thread only.
class Application : public Responder {
    TV_OBJECT(Application)
public:
    /// The application, made on first use as a plain `Application` unless one was installed.
    static Application* shared();
    /// The application if one exists, else null (for code that runs while the process ends).
    static Application* existing();
    /// Installs the application; any windows of the one before stay with it.
    static void setShared(Ref<Application> application);
    /// The Qt property of a top-level widget that holds its window's number.
    static const char* const windowNumberProperty;

    Application();

    // Events.
    /// Dispatches the event: to its window, key events to the key window, and a mouse-moved
    /// event without a window to the key window when that accepts mouse movement. Mouse-downs and
    /// keys for a window that a modal run or a sheet blocks are dropped (a click beeps).
    /// `currentEvent` answers the event meanwhile.
    virtual void sendEvent(Event* event);
    /// The event being dispatched, or the last one taken from the queue; null before any.
    virtual Event* currentEvent() const;
    /// Adds the event at the head of the queue (`atStart`) or its tail.
    void postEvent(Event* event, bool atStart);
    /// The first queued event of a kind in the mask, waiting for one until the deadline while the
    /// run loop runs in `mode`; null when none came. `dequeue` takes it from the queue.
    Ref<Event> nextEventMatchingMask(std::uint32_t mask, QDeadlineTimer untilDate, const QString& mode, bool dequeue);
    /// Removes the queued events of the kinds in the mask, up to `beforeEvent` when given.
    void discardEventsMatchingMask(std::uint32_t mask, Event* beforeEvent);
    std::size_t queuedEventCount() const noexcept { return m_queue.size(); }
    /// Dispatches what is queued now, with an update pass after each event.
    void dispatchQueuedEvents();
    /// Periodic events: the first after `delay` seconds, then every `period`, in every common
    /// mode, at most one waiting in the queue at a time. Their time stamps are the times they
    /// were due. Starting twice raises NSInternalInconsistencyException.
    void startPeriodicEvents(double delay, double period);
    /// Stops them and drops a periodic event still waiting in the queue.
    void stopPeriodicEvents();
    bool periodicEventsRunning() const noexcept { return m_periodicFirst || m_periodicRepeating; }
    /// Seconds within which a second click counts as a double click.
    static double doubleClickInterval();
    static void setDoubleClickInterval(double seconds);
    /// The mouse position in screen coordinates, as the last mouse event left it.
    Point mouseLocation() const noexcept { return m_mouseLocation; }
    void setMouseLocation(Point location) { m_mouseLocation = location; }
    unsigned currentModifierFlags() const noexcept { return m_modifierFlags; }

    /// The main loop: takes events and dispatches them until `stop`.
    virtual void run();
    /// Ends `run()` after the event in hand.
    virtual void stop(Object* sender);
    bool isRunning() const noexcept { return m_running; }
    /// Posts the will- and did-finish-launching notifications.
    virtual void finishLaunching();

    // Actions.
    /// Sends the action to `targetForAction(action, target, sender)` with the sender as its
    /// argument. Answers whether a target was found.
    virtual bool sendAction(Selector action, Object* target, Object* sender);
    /// The object that would take the action: an explicit target when it answers it (none
    /// otherwise); with no target, the first that answers along the key window's chain from its
    /// first responder, then its delegate, then the main window's chain and delegate (when it is
    /// another window), then the application and its delegate.
    virtual Object* targetForAction(Selector action, Object* target, Object* sender);
    Object* targetForAction(Selector action) { return targetForAction(action, nullptr, nullptr); }
    /// The application's own chain: itself, then its delegate.
    bool tryToPerform(Selector action, Object* argument) override;
    /// Performs the selector on each window, front to back when `inOrder`, and answers the first
    /// window whose answer is an object (not null), or null.
    Window* makeWindowsPerform(Selector selector, bool inOrder);

    // Windows.
    /// Every window that exists, in the order they were made.
    std::vector<Window*> windows() const;
    /// The windows on screen, front to back.
    std::vector<Window*> orderedWindows() const;
    Window* windowWithWindowNumber(int windowNumber) const;
    Window* keyWindow() const;
    Window* mainWindow() const;

    // Activation.
    bool isActive() const noexcept { return m_active; }
    /// Makes the application frontmost; windows hidden by deactivation come back.
    void activateIgnoringOtherApps(bool ignoreOthers);
    /// Gives up the front: windows that hide on deactivation leave the screen.
    void deactivate();

    Object* delegate() const;
    /// Not retained.
    void setDelegate(Object* delegate);

    /// The menu bar's menu, retained; a key press no view of the key window takes is offered to it.
    Menu* mainMenu() const;
    void setMainMenu(Menu* menu);

    // Termination.
    /// Asks the delegate (`applicationShouldTerminate`); unless it cancels, posts the
    /// will-terminate notification and ends the process through the termination handler. A
    /// delegate that answers "later" is waited for in a modal-panel run until
    /// `replyToApplicationShouldTerminate`.
    virtual void terminate(Object* sender);
    void replyToApplicationShouldTerminate(bool shouldTerminate);
    using TerminationHandler = std::function<void()>;
    /// What ends the process; the default ends the Qt event loop and `run()`. Answers the old one.
    TerminationHandler setTerminationHandler(TerminationHandler handler);

    // Updates.
    /// The update pass: will-update, every visible window's `update`, did-update.
    virtual void updateWindows();

    // Modal runs.
    /// Runs the window modally until `stopModal`, `stopModalWithCode` or `abortModal`; answers
    /// the response. Only the window (and windows that work when modal) takes clicks and keys.
    int runModalForWindow(Window* window);
    Ref<ModalSession> beginModalSessionForWindow(Window* window);
    /// Runs the session for one pass: dispatches queued events and runs the run loop once in the
    /// modal-panel mode. Answers `ModalResponse::Continues` until the session is stopped.
    int runModalSession(ModalSession* session);
    void endModalSession(ModalSession* session);
    /// Ends the innermost modal run (or session) with `Stopped`, or with the code given.
    void stopModal();
    void stopModalWithCode(int code);
    void abortModal();
    /// The window of the innermost modal run, or null.
    Window* modalWindow() const;

    // Sheets.
    using SheetEndHandler = std::function<void(Window* sheet, int returnCode)>;
    /// Shows `sheet` on `window` and returns; input to `window` is blocked until `endSheet`.
    void beginSheet(Window* sheet, Window* window, SheetEndHandler didEnd);
    /// The same, the end handler being `didEndSelector` ("sheetDidEnd:returnCode:contextInfo:")
    /// performed on the delegate with the sheet, the code as a number and the context.
    void beginSheet(Window* sheet, Window* window, Object* modalDelegate, Selector didEndSelector, Object* contextInfo);
    /// Detaches the sheet and calls its end handler with the code; ordering the sheet out is the
    /// handler's part.
    void endSheet(Window* sheet, int returnCode = ModalResponse::Stopped);

    // Accessibility. The application is never ignored: the application role, the Qt
    // application's name as title, its windows on screen (front to back) as children and
    // windows, the key window as focused window, the main window, and the key window's focused
    // element.
    QStringList accessibilityAttributeNames() override;
    Ref<Object> accessibilityAttributeValue(const QString& attribute) override;
    bool accessibilityIsIgnored() override { return false; }
    /// The hit test of the frontmost window on screen whose frame holds the point, else the
    /// application.
    Ref<Object> accessibilityHitTest(Point point) override;
    /// The key window's focused element, else the application.
    Ref<Object> accessibilityFocusedUIElement() override;

protected:
    ~Application() override;
    /// Puts back the event that `currentEvent` answers, for a subclass that dispatched a made-up
    /// event in place of the one received.
    void setCurrentEvent(Event* event);

private:
    friend class Window;
    struct SheetRecord;
    struct InputFilter;

    void addWindow(Window* window);
    void removeWindow(Window* window);
    void windowClosed(Window* window);
    void orderWindow(Window* window, int place, Window* relativeTo);
    void setKeyWindow(Window* window);
    void setMainWindow(Window* window);
    /// Moves key or main status (the slot) to the window, telling the old and the new one.
    void moveStatus(WeakRef<Window>& slot, Window* window, void (Window::*resign)(), void (Window::*become)());
    void chooseNewKeyAndMainWindows(Window* leaving);
    void installInputFilter();
    void scheduleDrain();
    bool isBlockedByModality(Event* event) const;
    void dispatchOne(Event* event);
    void postNotification(const QString& name);
    void periodicTick(double dueTime);
    void interruptWait();
    ModalSession* innermostSession() const;

    std::deque<Ref<Event>> m_queue;
    Ref<Event> m_currentEvent;
    int m_waitDepth = 0;
    bool m_waitInterrupted = false;
    bool m_drainScheduled = false;
    bool m_running = false;
    bool m_active = true;
    Point m_mouseLocation;
    unsigned m_modifierFlags = 0;
    std::vector<WeakRef<Window>> m_windows;
    std::vector<Ref<Window>> m_onScreen; // front to back
    WeakRef<Window> m_keyWindow;
    WeakRef<Window> m_mainWindow;
    WeakRef<Object> m_delegate;
    Ref<Menu> m_mainMenu;
    std::vector<Ref<ModalSession>> m_sessions; // innermost last
    std::vector<std::unique_ptr<SheetRecord>> m_sheets;
    Ref<Timer> m_periodicFirst;
    Ref<Timer> m_periodicRepeating;
    double m_periodicBase = 0;
    double m_periodicPeriod = 0;
    TerminationHandler m_terminationHandler;
    int m_terminateReply = -1; // -1 while waiting, else 0 or 1
    bool m_awaitingTerminateReply = false;
    std::unique_ptr<InputFilter> m_inputFilter;
};
