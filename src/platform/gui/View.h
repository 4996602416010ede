#pragma once

#include "Geometry.h"
#include "Responder.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class Cursor;
class Event;
class GraphicsContext;
class Image;
class Pasteboard;
class QImage;
class QWidget;
class Window;

/// Bits of a view's autoresizing mask: which of its margins and sizes change when its superview
/// is resized. "Min" and "max" are in the superview's coordinates, so in a flipped superview the
/// min-y margin is the top one.
namespace ViewAutoresizing {
constexpr unsigned NotSizable = 0;
constexpr unsigned MinXMargin = 1;
constexpr unsigned WidthSizable = 2;
constexpr unsigned MaxXMargin = 4;
constexpr unsigned MinYMargin = 8;
constexpr unsigned HeightSizable = 16;
constexpr unsigned MaxYMargin = 32;
} // namespace ViewAutoresizing

class View;
struct DraggingInfo;

/// What a drag started by a view carries: the image under the mouse at `at` (the view's
/// coordinates), the offset the mouse has moved since the mouse-down, the mouse-down event, the
/// pasteboard with the dragged data and the source (not retained).
struct DragRequest {
    View* view = nullptr;
    Image* image = nullptr;
    Point at;
    Size offset;
    Event* event = nullptr;
    Pasteboard* pasteboard = nullptr;
    Object* source = nullptr;
    bool slideBack = false;
};

namespace ViewNotification {
extern const QString FrameDidChange;  // "NSViewFrameDidChangeNotification"
extern const QString BoundsDidChange; // "NSViewBoundsDidChangeNotification"
} // namespace ViewNotification

/// Where `addSubview` puts a view among its siblings; later siblings draw over earlier ones.
enum class WindowOrderingMode { Below = -1, Out = 0, Above = 1 };

/// A rectangle of a view that tells its owner when the mouse enters and leaves it. The window
/// sends the owner mouse-entered and mouse-exited events carrying the tag and the user data.
struct TrackingRect {
    int tag = 0;
    Rect rect;                   // in the view's coordinates
    Responder* owner = nullptr;  // not retained; removes its rectangles before it goes
    Object* userData = nullptr;  // not retained; the owner's
    bool inside = false;         // whether the mouse was last seen inside
};

/// A rectangle of a view over which the pointer takes a shape.
struct CursorRect {
    Rect rect; // in the view's coordinates
    Ref<Cursor> cursor;
};

/// A rectangular area of a window that draws itself and handles events: the toolkit's view.
///
/// Geometry is the toolkit's, in 32-bit floats: the frame is the view's rectangle in its
/// superview's coordinates, the bounds the same area in its own. Coordinates run y up from the
/// lower-left corner unless `isFlipped()` (y down from the upper-left corner); each view may
/// choose, and conversions between views mirror y wherever two neighbours differ. A view with no
/// superview stands in its window's base coordinates (y up, the content area's lower-left corner
/// at the origin).
///
/// Drawing: `drawRect` draws the view's own content into the current graphics context
/// (`GraphicsContext::current()`), whose user space is the view's bounds coordinates, already
/// clipped to the bounds; subviews then draw over it. A view draws on screen through its Qt
/// widget (`widget()`, made on first use, one per view, nested as the views are) and anywhere
/// else through `displayRectIgnoringOpacity`, which draws the view and its subviews into a given
/// context; `cacheDisplayInRect` draws into a bitmap. Neither needs a window or a screen.
///
/// A view retains its subviews; its superview and its window are not retained (both reset the
/// link before they go). The next responder of a view is its superview; that of a window's
/// content view is the window.
///
/// Main thread only.
class View : public Responder {
    TV_OBJECT(View)
public:
    static Ref<View> create(const Rect& frame);
    explicit View(const Rect& frame);

    // Geometry.
    Rect frame() const noexcept { return m_frame; }
    /// Moves and resizes the view; a change of size resizes the subviews by their masks (when
    /// `autoresizesSubviews`) and posts the frame-did-change notification (when
    /// `postsFrameChangedNotifications`).
    virtual void setFrame(const Rect& frame);
    virtual void setFrameOrigin(Point origin);
    virtual void setFrameSize(Size size);
    /// The view's area in its own coordinates: the frame's size at the origin until set.
    Rect bounds() const noexcept { return m_bounds; }
    virtual void setBounds(const Rect& bounds);
    virtual void setBoundsOrigin(Point origin);
    virtual void setBoundsSize(Size size);
    /// Moves the bounds origin by the amount, so the content moves by the opposite.
    void translateOriginToPoint(Point translation);
    virtual bool isFlipped() const { return false; }
    /// Whether the view paints every pixel of its bounds; views behind it then need not draw.
    virtual bool isOpaque() const { return false; }
    bool isHidden() const noexcept { return m_hidden; }
    virtual void setHidden(bool hidden);
    bool isHiddenOrHasHiddenAncestor() const;

    // The view tree.
    View* superview() const noexcept { return m_superview; }
    const std::vector<Ref<View>>& subviews() const noexcept { return m_subviews; }
    /// Adds the view above its siblings, taking it out of any superview first.
    virtual void addSubview(View* view);
    /// Adds the view just above or below `relativeTo` (above or below all when that is null or
    /// not a subview).
    virtual void addSubview(View* view, WindowOrderingMode place, View* relativeTo);
    virtual void removeFromSuperview();
    /// Puts `replacement` where `oldView` stands; nothing when `oldView` is not a subview.
    virtual void replaceSubview(View* oldView, View* replacement);
    /// Whether the view is `view` or lies inside it.
    bool isDescendantOf(const View* view) const;
    /// The nearest view that both views lie in (either of them, possibly), or null.
    View* ancestorSharedWithView(const View* view) const;
    /// The nearest of this view and its ancestors that is opaque; the outermost view if none is.
    View* opaqueAncestor();
    /// The first view with the tag among this one and those inside it, breadth first.
    View* viewWithTag(int tag);
    virtual int tag() const { return -1; }
    Window* window() const noexcept { return m_window; }
    /// The deepest visible view under the point, given in the superview's coordinates (window
    /// coordinates for a view without one); null when the point is outside the frame.
    virtual View* hitTest(Point point);
    /// Whether the point lies in the rectangle, both in this view's coordinates (flipped views
    /// count the top edge in, unflipped ones the bottom edge).
    bool mouseInRect(Point point, const Rect& rect) const;

    // Hooks that the tree calls while it changes.
    virtual void viewWillMoveToSuperview(View* newSuperview) {}
    virtual void viewDidMoveToSuperview() {}
    virtual void viewWillMoveToWindow(Window* newWindow) {}
    virtual void viewDidMoveToWindow() {}
    virtual void didAddSubview(View* subview) {}
    virtual void willRemoveSubview(View* subview) {}

    // Conversions. A null view stands for the window's base coordinates. A rectangle converts
    // to the box of its converted corners; a size converts by the scales only and stays positive.
    Point convertPointFromView(Point point, const View* view) const;
    Point convertPointToView(Point point, const View* view) const;
    Size convertSizeFromView(Size size, const View* view) const;
    Size convertSizeToView(Size size, const View* view) const;
    Rect convertRectFromView(const Rect& rect, const View* view) const;
    Rect convertRectToView(const Rect& rect, const View* view) const;

    // Autoresizing.
    unsigned autoresizingMask() const noexcept { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const noexcept { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool autoresizes) { m_autoresizesSubviews = autoresizes; }
    /// Tells every subview its superview had `oldSize` (`resizeWithOldSuperviewSize`).
    virtual void resizeSubviewsWithOldSize(Size oldSize);
    /// Moves and resizes the view by its mask after the superview's size changed from
    /// `oldSize`: each axis's change is shared among its flexible parts (the margin before, the
    /// size, the margin after) in proportion to their extents, equally when those are all zero.
    virtual void resizeWithOldSuperviewSize(Size oldSize);

    bool postsFrameChangedNotifications() const noexcept { return m_postsFrameChanged; }
    void setPostsFrameChangedNotifications(bool posts);
    bool postsBoundsChangedNotifications() const noexcept { return m_postsBoundsChanged; }
    void setPostsBoundsChangedNotifications(bool posts);

    // Drawing.
    /// Draws the part of the view inside `dirtyRect` (its coordinates) into the current context.
    virtual void drawRect(const Rect& dirtyRect) {}
    /// Whether the view may draw on screen now: neither it nor a superview is hidden. A view that
    /// answers no is passed over by on-screen drawing and keeps its redisplay marks, so the first
    /// display after it can draw again catches up; subclasses refuse while their content is not
    /// ready to be shown.
    virtual bool canDraw() const { return !isHiddenOrHasHiddenAncestor(); }
    bool needsDisplay() const noexcept { return !m_invalidRect.isEmpty(); }
    /// Marks the whole bounds for redisplay, or clears the mark.
    virtual void setNeedsDisplay(bool needsDisplay);
    /// Adds the rectangle (clipped to the bounds) to the area to redisplay.
    virtual void setNeedsDisplayInRect(const Rect& rect);
    /// The area marked for redisplay, in the view's coordinates; empty when none.
    Rect invalidRect() const noexcept { return m_invalidRect; }
    /// Redraws the whole view (and what it covers of its subviews) on screen now.
    void display();
    void displayRect(const Rect& rect);
    /// Redraws what is marked in this view and its subviews, and clears the marks.
    void displayIfNeeded();
    /// Draws the view and its subviews inside `rect` (the view's coordinates) into the context,
    /// whose current user space is taken to be the view's coordinates. The context's state is the
    /// same afterwards.
    virtual void displayRectIgnoringOpacity(const Rect& rect, GraphicsContext& context);
    /// A transparent 32-bit premultiplied bitmap of the rectangle's size rounded up, one pixel a
    /// unit, for `cacheDisplayInRect`.
    QImage bitmapForCachingDisplayInRect(const Rect& rect) const;
    /// Draws the view and its subviews inside `rect` into the bitmap, the rectangle's lower-left
    /// corner (upper-left in a flipped view) on the bitmap's lower-left (upper-left) pixel, so the
    /// picture stands as it does on screen. A null bitmap is made first.
    void cacheDisplayInRect(const Rect& rect, QImage& bitmap);
    /// The part of the bounds that the superviews do not clip away; empty for a hidden view.
    Rect visibleRect() const;

    // Dragging.
    /// Starts a drag and returns when it has ended. The work is the method
    /// "dragImage:at:offset:event:pasteboard:source:slideBack:" of the class's method table (its
    /// arguments boxed: image, point and size values, event, pasteboard, source, a bool number),
    /// so that a process can wrap it; the standard one hands the request to the drag handler.
    void dragImage(Image* image, Point at, Size offset, Event* event, Pasteboard* pasteboard, Object* source,
        bool slideBack);
    using DragHandler = std::function<void(const DragRequest& request)>;
    /// Replaces what carries out drags (tests record them); null goes back to the standard one,
    /// which runs a Qt drag of the pasteboard's types from the view's widget when it is shown, and
    /// does nothing otherwise. Answers the handler before.
    static DragHandler setDragHandler(DragHandler handler);
    /// The pasteboard types a drop on this view may carry (none until registered).
    void registerForDraggedTypes(const QStringList& types);
    void unregisterDraggedTypes();
    const QStringList& registeredDraggedTypes() const noexcept { return m_draggedTypes; }
    // The destination side of a drag over this view: entered answers the operation it would do
    // (none refuses), a drop then runs perform and, when that accepted, conclude.
    virtual unsigned draggingEntered(const DraggingInfo& info) { return 0; }
    virtual void draggingExited(const DraggingInfo& info) {}
    virtual bool performDragOperation(const DraggingInfo& info) { return false; }
    virtual void concludeDragOperation(const DraggingInfo& info) {}

    // Tracking and cursor rectangles.
    /// Registers a rectangle (in this view's coordinates) whose entering and leaving the window
    /// tells the owner; answers its tag, never 0.
    int addTrackingRect(const Rect& rect, Responder* owner, Object* userData, bool assumeInside);
    void removeTrackingRect(int tag);
    const std::vector<TrackingRect>& trackingRects() const noexcept { return m_trackingRects; }
    void addCursorRect(const Rect& rect, Cursor* cursor);
    void removeCursorRect(const Rect& rect, Cursor* cursor);
    void discardCursorRects();
    const std::vector<CursorRect>& cursorRects() const noexcept { return m_cursorRects; }
    /// Sets the view's cursor rectangles again; the window calls it when they are out of date.
    virtual void resetCursorRects() {}

    // The key-view loop.
    View* nextKeyView() const;
    /// Links the view to the next one; the old next view forgets this view as its previous one.
    void setNextKeyView(View* next);
    View* previousKeyView() const;
    /// The first view along the loop (this one excluded) that can become key, or null.
    View* nextValidKeyView() const;
    View* previousValidKeyView() const;
    /// Whether keyboard focus can land here: the view accepts first responder and is shown.
    virtual bool canBecomeKeyView();
    virtual bool needsPanelToBecomeKey() { return acceptsFirstResponder(); }

    /// The window became or stopped being the key window. A view that is the window's first
    /// responder redraws its focus ring, which is shown only in the key window; views that look
    /// different in a key window (selected text, a focused matrix cell) add their own redisplay.
    virtual void windowChangedKeyState();

    // Focus rings and the scroll view around the view.
    /// The nearest scroll view this view lies in (not itself), or null.
    class ScrollView* enclosingScrollView() const;
    /// Marks the rectangle grown by the width of a focus ring for redisplay.
    void setKeyboardFocusRingNeedsDisplayInRect(const Rect& rect);
    /// Whether the view draws its focus ring around the scroll view that encloses it rather than
    /// around itself; the scroll view asks its document view this as it draws. False here.
    virtual bool showingFocusRingAroundEnclosingScrollView(class ScrollView* scrollView) { return false; }
    /// Draws the focus ring around the scroll view, in the scroll view's coordinates; `clipRect`
    /// is the area being drawn, `needsFullDisplay` whether that is the whole scroll view. Nothing
    /// here.
    virtual void drawScrollViewFocusRing(class ScrollView* scrollView, const Rect& clipRect, bool needsFullDisplay) {}

    /// Whether a click that activates the window is also given to the view.
    virtual bool acceptsFirstMouse(Event* event) { return false; }

    // The view on screen.
    /// The Qt widget that shows the view, made on first use with those of the subviews; needs
    /// a QApplication. Subclasses give another widget through `makeWidget`.
    QWidget* widget();
    /// The widget if it has been made, else null.
    QWidget* existingWidget() const noexcept;

    QString description() const override;

    // Accessibility. A view is ignored unless its class says otherwise; its parent is its
    // superview (its window for a content view), its children its shown subviews, each replaced
    // by its unignored children when it is ignored; its position and size are its bounds on
    // the screen. The focused attribute says whether it is its window's first responder, and
    // can be set on a view that accepts first responder.
    QStringList accessibilityAttributeNames() override;
    Ref<Object> accessibilityAttributeValue(const QString& attribute) override;
    bool accessibilityIsAttributeSettable(const QString& attribute) override;
    void accessibilitySetValue(Object* value, const QString& attribute) override;
    /// The hit test of the frontmost shown subview under the point, else this view's nearest
    /// unignored ancestor.
    Ref<Object> accessibilityHitTest(Point point) override;

protected:
    ~View() override;

    /// Makes the widget that shows this view; the default paints through `drawRect`. A subclass
    /// that gives its own widget (a GL surface, a web page) paints it as it likes.
    virtual QWidget* makeWidget(QWidget* parent);
    /// Whether the view draws what its subviews show itself: drawing the view into a context then
    /// leaves its subviews out (their widgets still paint on screen unless the view stops them).
    virtual bool drawsOwnDescendants() const { return false; }
    /// Draws the view's own content for a paint of its widget: the area is in the view's
    /// coordinates and the context is made current, flipped as the view is.
    void drawInWidget(GraphicsContext& context, const Rect& dirtyRect);

private:
    friend class Window;
    class WidgetHost;

    void insertSubview(View* view, std::size_t index);
    /// This view and every view inside it, breadth first.
    std::vector<View*> viewsInTree();
    void setWindowOfTree(Window* window);
    void postFrameChanged();
    void postBoundsChanged();
    void frameOrBoundsChanged();
    void placeWidget();
    void drawHierarchy(GraphicsContext& context, const Rect& dirtyRect);
    /// The transform that maps this view's coordinates into its superview's (or the base
    /// coordinates for a view without one).
    Point toSuperview(Point point) const;
    Point fromSuperview(Point point) const;
    bool superviewIsFlipped() const;
    Point toBase(Point point) const;
    Point fromBase(Point point) const;
    Size scaleToSuperview() const;
    Size scaleToBase() const;

    Rect m_frame;
    Rect m_bounds;
    bool m_hidden = false;
    bool m_autoresizesSubviews = true;
    bool m_postsFrameChanged = true;
    bool m_postsBoundsChanged = true;
    unsigned m_autoresizingMask = ViewAutoresizing::NotSizable;
    View* m_superview = nullptr;
    Window* m_window = nullptr;
    std::vector<Ref<View>> m_subviews;
    Rect m_invalidRect;
    std::vector<TrackingRect> m_trackingRects;
    std::vector<CursorRect> m_cursorRects;
    QStringList m_draggedTypes;
    WeakRef<View> m_nextKeyView;
    WeakRef<View> m_previousKeyView;
    std::unique_ptr<WidgetHost> m_widgetHost;
};
