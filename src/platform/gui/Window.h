#pragma once

#include "Geometry.h"
#include "Responder.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class Color;
class Event;
class Notification;
class QWidget;
class Screen;
class Toolbar;
class View;
class Window;
class WindowController;

/// Style bits of a window, with the toolkit's values.
namespace WindowStyle {
constexpr unsigned Borderless = 0;
constexpr unsigned Titled = 1u << 0;
constexpr unsigned Closable = 1u << 1;
constexpr unsigned Miniaturizable = 1u << 2;
constexpr unsigned Resizable = 1u << 3;
constexpr unsigned UtilityWindow = 1u << 4; // panels only
constexpr unsigned DocModalWindow = 1u << 6;
constexpr unsigned NonactivatingPanel = 1u << 7;
constexpr unsigned TexturedBackground = 1u << 8;
constexpr unsigned UnifiedTitleAndToolbar = 1u << 12;
constexpr unsigned HUDWindow = 1u << 13;
} // namespace WindowStyle

enum class BackingStore { Retained = 0, Nonretained = 1, Buffered = 2 };

/// Window levels: windows of a higher level stand in front of all of a lower one.
namespace WindowLevel {
constexpr int Normal = 0;
constexpr int Floating = 3;
constexpr int Submenu = 3;
constexpr int TornOffMenu = 3;
constexpr int ModalPanel = 8;
constexpr int MainMenu = 24;
constexpr int Status = 25;
constexpr int PopUpMenu = 101;
constexpr int ScreenSaver = 1000;
} // namespace WindowLevel

namespace WindowNotification {
extern const QString DidBecomeKey;     // "NSWindowDidBecomeKeyNotification"
extern const QString DidResignKey;     // "NSWindowDidResignKeyNotification"
extern const QString DidBecomeMain;    // "NSWindowDidBecomeMainNotification"
extern const QString DidResignMain;    // "NSWindowDidResignMainNotification"
extern const QString WillClose;        // "NSWindowWillCloseNotification"
extern const QString DidUpdate;        // "NSWindowDidUpdateNotification"
extern const QString DidMove;          // "NSWindowDidMoveNotification"
extern const QString DidResize;        // "NSWindowDidResizeNotification"
extern const QString WillMiniaturize;  // "NSWindowWillMiniaturizeNotification"
extern const QString DidMiniaturize;   // "NSWindowDidMiniaturizeNotification"
extern const QString DidDeminiaturize; // "NSWindowDidDeminiaturizeNotification"
extern const QString WillBeginSheet;   // "NSWindowWillBeginSheetNotification"
extern const QString DidEndSheet;      // "NSWindowDidEndSheetNotification"
} // namespace WindowNotification

/// What a window's delegate may answer. A delegate is any object; the window finds this side of
/// it with a cast, and one without it answers as these defaults do. The window's notifications
/// also reach a delegate that has this side, through the `window…` calls below.
class WindowDelegate {
public:
    virtual ~WindowDelegate() = default;
    /// Asked before a user's close (`performClose`); false keeps the window open.
    virtual bool windowShouldClose(Window* window) { return true; }
    virtual Size windowWillResize(Window* window, Size proposedSize) { return proposedSize; }
    virtual void windowWillClose(Notification& notification) {}
    virtual void windowDidBecomeKey(Notification& notification) {}
    virtual void windowDidResignKey(Notification& notification) {}
    virtual void windowDidBecomeMain(Notification& notification) {}
    virtual void windowDidResignMain(Notification& notification) {}
    virtual void windowDidUpdate(Notification& notification) {}
    virtual void windowDidMove(Notification& notification) {}
    virtual void windowDidResize(Notification& notification) {}
    virtual void windowWillMiniaturize(Notification& notification) {}
    virtual void windowDidMiniaturize(Notification& notification) {}
    virtual void windowDidDeminiaturize(Notification& notification) {}
    virtual void windowWillBeginSheet(Notification& notification) {}
    virtual void windowDidEndSheet(Notification& notification) {}
};

/// A window of the toolkit: a frame on the screen (screen coordinates, y up), a content view
/// that fills its content area, a first responder and its place in the application's window
/// list, whose order, key window and main window the application keeps.
///
/// Windows are shown through a top-level Qt widget made when the window is first ordered in
/// under a widgets application; without one (and on the offscreen platform) everything but the
/// pixels on a screen works the same. The application holds a window while it is on screen, so a
/// window that nobody else holds goes when it is closed; `isReleasedWhenClosed` is kept for
/// callers that ask it.
///
/// Main thread only.
class Window : public Responder {
    TV_OBJECT(Window)
public:
    /// A window whose content area is `contentRect` (screen coordinates).
    static Ref<Window> create(const Rect& contentRect, unsigned styleMask, BackingStore backing = BackingStore::Buffered,
        bool defer = false);
    Window(const Rect& contentRect, unsigned styleMask, BackingStore backing, bool defer);

    // Frame and content.
    /// The frame of a window with this content rectangle: titled windows add the title bar on
    /// top (22 units), others are their content.
    static Rect frameRectForContentRect(const Rect& contentRect, unsigned styleMask);
    static Rect contentRectForFrameRect(const Rect& frameRect, unsigned styleMask);
    Rect frame() const noexcept { return m_frame; }
    Rect contentRectForFrameRect(const Rect& frameRect) const { return contentRectForFrameRect(frameRect, m_styleMask); }
    Rect frameRectForContentRect(const Rect& contentRect) const { return frameRectForContentRect(contentRect, m_styleMask); }
    /// Moves and resizes the window, within its size limits. `display` redraws it at once.
    virtual void setFrame(const Rect& frame, bool display);
    /// With `animate`, the frame passes through intermediate frames over
    /// `animationResizeTime` seconds before this returns, the run loop running in the event
    /// tracking mode meanwhile.
    virtual void setFrame(const Rect& frame, bool display, bool animate);
    virtual double animationResizeTime(const Rect& newFrame) const;
    void setFrameOrigin(Point origin);
    void setFrameTopLeftPoint(Point point);
    virtual void setContentSize(Size size);
    Size minSize() const noexcept { return m_minSize; }
    Size maxSize() const noexcept { return m_maxSize; }
    void setMinSize(Size size) { m_minSize = size; }
    void setMaxSize(Size size) { m_maxSize = size; }
    void center();
    unsigned styleMask() const noexcept { return m_styleMask; }
    void setStyleMask(unsigned styleMask) { m_styleMask = styleMask; }
    BackingStore backingType() const noexcept { return m_backing; }

    View* contentView() const noexcept { return m_contentView.get(); }
    /// Puts the view in as the content view, sized to the content area; the old one leaves.
    virtual void setContentView(View* view);

    // Appearance.
    QString title() const { return m_title; }
    virtual void setTitle(const QString& title);
    int level() const noexcept { return m_level; }
    void setLevel(int level);
    /// Answers what was set, also beyond 0 … 1; drawing clamps it.
    float alphaValue() const noexcept { return m_alphaValue; }
    void setAlphaValue(float alpha);
    bool hasShadow() const noexcept { return m_hasShadow; }
    void setHasShadow(bool hasShadow) { m_hasShadow = hasShadow; }
    virtual void invalidateShadow() {}
    bool isOpaque() const noexcept { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }
    Color* backgroundColor() const noexcept { return m_backgroundColor.get(); }
    void setBackgroundColor(Color* color);
    bool hidesOnDeactivate() const noexcept { return m_hidesOnDeactivate; }
    void setHidesOnDeactivate(bool hides) { m_hidesOnDeactivate = hides; }
    bool isReleasedWhenClosed() const noexcept { return m_releasedWhenClosed; }
    void setReleasedWhenClosed(bool released) { m_releasedWhenClosed = released; }
    bool isMovableByWindowBackground() const noexcept { return m_movableByBackground; }
    void setMovableByWindowBackground(bool movable) { m_movableByBackground = movable; }
    bool isExcludedFromWindowsMenu() const noexcept { return m_excludedFromWindowsMenu; }
    void setExcludedFromWindowsMenu(bool excluded) { m_excludedFromWindowsMenu = excluded; }
    bool acceptsMouseMovedEvents() const noexcept { return m_acceptsMouseMoved; }
    void setAcceptsMouseMovedEvents(bool accepts) { m_acceptsMouseMoved = accepts; }
    bool ignoresMouseEvents() const noexcept { return m_ignoresMouseEvents; }
    void setIgnoresMouseEvents(bool ignores) { m_ignoresMouseEvents = ignores; }
    bool isDocumentEdited() const noexcept { return m_documentEdited; }
    void setDocumentEdited(bool edited) { m_documentEdited = edited; }
    QString representedFilename() const { return m_representedFilename; }
    void setRepresentedFilename(const QString& path) { m_representedFilename = path; }

    // Identity and relations.
    int windowNumber() const noexcept { return m_windowNumber; }
    Object* delegate() const;
    /// The delegate is not retained; it must be reset before the delegate goes.
    void setDelegate(Object* delegate);
    WindowController* windowController() const;
    void setWindowController(WindowController* controller);
    Screen* screen() const;
    /// The window's toolbar, retained; setting one tells it its window.
    Toolbar* toolbar() const noexcept { return m_toolbar.get(); }
    void setToolbar(Toolbar* toolbar);

    // Order and status.
    bool isVisible() const noexcept { return m_visible; }
    void orderFront(Object* sender = nullptr);
    void orderBack(Object* sender = nullptr);
    virtual void orderOut(Object* sender = nullptr);
    /// Places the window in front of (1) or behind (-1) the other window, or in front of or
    /// behind all of its level when that is null; 0 takes it off the screen.
    virtual void orderWindow(int place, Window* relativeTo);
    virtual void makeKeyAndOrderFront(Object* sender = nullptr);
    /// Asks the application whether this is its key (main) window.
    virtual bool isKeyWindow() const;
    virtual bool isMainWindow() const;
    /// Borderless windows cannot become key unless a subclass says so; titled or resizable ones can.
    virtual bool canBecomeKeyWindow();
    /// Visible titled windows can become main; panels never.
    virtual bool canBecomeMainWindow();
    void makeKeyWindow();
    void makeMainWindow();
    // Told by the application as status moves; each posts its notification.
    virtual void becomeKeyWindow();
    virtual void resignKeyWindow();
    virtual void becomeMainWindow();
    virtual void resignMainWindow();
    /// Whether the window takes events while another window runs modally: panels that say so.
    virtual bool worksWhenModal() const { return false; }

    // First responder.
    Responder* firstResponder() const noexcept;
    /// Asks the old first responder to resign and the new one to accept and become it; null makes
    /// the window itself first responder. Answers whether `responder` is first responder now.
    virtual bool makeFirstResponder(Responder* responder);
    View* initialFirstResponder() const;
    void setInitialFirstResponder(View* view);
    /// Moves the keyboard focus along the key-view loop.
    void selectNextKeyView(Object* sender);
    void selectPreviousKeyView(Object* sender);

    // Child windows and sheets.
    /// The child moves with this window and stands right above (1) or below (-1) it.
    void addChildWindow(Window* child, int place);
    void removeChildWindow(Window* child);
    std::vector<Window*> childWindows() const;
    Window* parentWindow() const noexcept;
    /// The sheet shown on this window, or null.
    Window* attachedSheet() const noexcept;
    /// The window this one is a sheet of, or null.
    Window* sheetParent() const noexcept;
    bool isSheet() const noexcept { return sheetParent() != nullptr; }

    // Events.
    /// Hands the event to its view: mouse-downs to the deepest view under them (making it first
    /// responder when it accepts), drags and mouse-ups to the view that took the mouse-down, keys
    /// to the first responder, mouse movement to the first responder and the tracking rectangles.
    virtual void sendEvent(Event* event);
    Point convertBaseToScreen(Point point) const;
    Point convertScreenToBase(Point point) const;
    /// The mouse position now, in base coordinates, as opposed to that of the event in hand.
    Point mouseLocationOutsideOfEventStream() const;
    /// Drops the cursor rectangles of the view; they are set again at the next update.
    void invalidateCursorRectsForView(View* view);
    void resetCursorRects();
    bool areCursorRectsEnabled() const noexcept { return m_cursorRectsEnabled; }
    void disableCursorRects() { m_cursorRectsEnabled = false; }
    void enableCursorRects() { m_cursorRectsEnabled = true; }

    // Closing and miniaturising.
    /// A user's close: asks the delegate (`windowShouldClose`), then closes; beeps when refused.
    virtual void performClose(Object* sender);
    /// Posts the will-close notification and takes the window off the screen (and out of its
    /// parent's children); the application lets go of the count it held for it.
    virtual void close();
    virtual void miniaturize(Object* sender);
    virtual void deminiaturize(Object* sender);
    bool isMiniaturized() const noexcept { return m_miniaturized; }

    // Display.
    virtual void display();
    virtual void displayIfNeeded();
    bool viewsNeedDisplay() const noexcept { return m_viewsNeedDisplay; }
    virtual void setViewsNeedDisplay(bool needsDisplay);
    bool isAutodisplay() const noexcept { return m_autodisplay; }
    void setAutodisplay(bool autodisplay) { m_autodisplay = autodisplay; }
    void disableFlushWindow() { ++m_flushDisabled; }
    void enableFlushWindow();
    bool isFlushWindowDisabled() const noexcept { return m_flushDisabled > 0; }
    virtual void flushWindow();
    /// The application's update pass after each event: displays what needs it (when
    /// autodisplaying), resets out-of-date cursor rectangles and posts the did-update notification.
    virtual void update();

    /// The top-level widget that shows the window, made on first use; needs a QApplication.
    QWidget* widget();
    QWidget* existingWidget() const noexcept;

    QString description() const override;

    // Accessibility. A window is never ignored: a window role (a sheet role for a sheet), the
    // standard or floating subrole by its style and level, the title, the application as parent,
    // the content view's unignored elements as children, its frame as position and size, and
    // whether it is key (focused), main and miniaturised.
    QStringList accessibilityAttributeNames() override;
    Ref<Object> accessibilityAttributeValue(const QString& attribute) override;
    bool accessibilityIsIgnored() override { return false; }
    /// The content view's hit test inside the content area, else the window.
    Ref<Object> accessibilityHitTest(Point point) override;
    /// The first responder's focused element; the window itself when it is its own.
    Ref<Object> accessibilityFocusedUIElement() override;

protected:
    ~Window() override;

private:
    friend class Application;
    class WidgetHost;

    void postNotification(const QString& name);
    void tellViewsKeyStateChanged();
    void applyFrame(const Rect& frame, bool display);
    void placeWidget();
    void dispatchMouseMoved(Event* event);
    void updateTrackingRects(Event* event);
    void updateCursor(Point location);
    void setSheetParent(Window* parent);
    void setAttachedSheet(Window* sheet);

    Rect m_frame;
    unsigned m_styleMask;
    BackingStore m_backing;
    int m_windowNumber;
    Ref<View> m_contentView;
    QString m_title;
    int m_level = WindowLevel::Normal;
    float m_alphaValue = 1;
    bool m_hasShadow = true;
    bool m_opaque = true;
    Ref<Color> m_backgroundColor;
    bool m_hidesOnDeactivate = false;
    bool m_releasedWhenClosed = true;
    bool m_movableByBackground = false;
    bool m_excludedFromWindowsMenu = false;
    bool m_acceptsMouseMoved = false;
    bool m_ignoresMouseEvents = false;
    bool m_documentEdited = false;
    QString m_representedFilename;
    bool m_visible = false;
    bool m_miniaturized = false;
    bool m_viewsNeedDisplay = false;
    bool m_autodisplay = true;
    int m_flushDisabled = 0;
    bool m_cursorRectsEnabled = true;
    bool m_cursorRectsValid = false;
    bool m_hiddenByDeactivation = false;
    Size m_minSize;
    Size m_maxSize = Size::make(10000, 10000);
    WeakRef<Object> m_delegate;
    WeakRef<WindowController> m_windowController;
    Ref<Toolbar> m_toolbar;
    WeakRef<Responder> m_firstResponder;
    WeakRef<View> m_initialFirstResponder;
    WeakRef<View> m_mouseDownView;
    WeakRef<Window> m_parentWindow;
    std::vector<std::pair<WeakRef<Window>, int>> m_childWindows;
    Ref<Window> m_attachedSheet;
    WeakRef<Window> m_sheetParent;
    std::unique_ptr<WidgetHost> m_widgetHost;
};

/// A window for auxiliary controls: it hides when the application is not active, never becomes
/// main, and may float above document windows and keep working while a modal window runs.
class Panel : public Window {
    TV_OBJECT(Panel)
public:
    static Ref<Panel> create(const Rect& contentRect, unsigned styleMask, BackingStore backing = BackingStore::Buffered,
        bool defer = false);
    Panel(const Rect& contentRect, unsigned styleMask, BackingStore backing, bool defer);

    bool isFloatingPanel() const noexcept { return m_floating; }
    /// A floating panel stands at the floating level, others at the normal one.
    void setFloatingPanel(bool floating);
    bool becomesKeyOnlyIfNeeded() const noexcept { return m_becomesKeyOnlyIfNeeded; }
    void setBecomesKeyOnlyIfNeeded(bool onlyIfNeeded) { m_becomesKeyOnlyIfNeeded = onlyIfNeeded; }
    void setWorksWhenModal(bool works) { m_worksWhenModal = works; }
    bool worksWhenModal() const override { return m_worksWhenModal; }
    bool canBecomeMainWindow() override { return false; }

protected:
    ~Panel() override = default;

private:
    bool m_floating = false;
    bool m_becomesKeyOnlyIfNeeded = false;
    bool m_worksWhenModal = false;
};
