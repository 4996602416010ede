#pragma once

#include "AffineTransform.h"
#include "Geometry.h"
#include "NotificationToken.h"
#include "Object.h"
#include "Range.h"

#include <cstdint>
#include <optional>

class Event;
class GraphicsContext;
class KRRCanvas;
class KRUDropInfo;
class KRWPContainer;
class KRWPFrame;
class KRWPFrameRep;
class View;
class Window;

/// The host of a frame rep (a shape's rep, a view). Every question is optional: `std::nullopt`
/// means the host does not answer it. Not retained by the rep.
class KRWPFrameRepDelegate {
public:
    virtual ~KRWPFrameRepDelegate() = default;
    /// The frame's interactive flag for the duration of one rendering.
    virtual std::optional<bool> isFrameRepInteractive(KRWPFrameRep& rep) { return std::nullopt; }
    virtual std::optional<std::uint32_t> pageNumberForContainer(KRWPContainer* container) { return std::nullopt; }
    virtual std::optional<std::uint32_t> totalPagesForContainer(KRWPContainer* container) { return std::nullopt; }
    /// The frame's controller became the active editor after a begin of editing.
    virtual void frameRepDidBeginEditing(KRWPFrameRep& rep) {}
    /// The frame's controller stopped being the active editor.
    virtual void frameRepDidEndEditing(KRWPFrameRep& rep) {}
};

/// Puts one text frame on a canvas: draws its containers (the whole text, one character range
/// or one list label, as text builds draw chunk by chunk), outlines them while the canvas shows
/// page guides, and runs in-place editing, handing the event that started it to the frame's
/// editing controller.
///
/// The rep keeps its frame for life. It is editing exactly while the frame's controller is
/// active.
class KRWPFrameRep : public Object {
    TV_OBJECT(KRWPFrameRep)
public:
    /// No visible range, drawing mode 0, no delegate.
    static Ref<KRWPFrameRep> create(KRWPFrame* frame);

    KRWPFrame* wpFrame() const { return m_frame.get(); }
    KRWPFrameRepDelegate* delegate() const { return m_delegate; }
    void setDelegate(KRWPFrameRepDelegate* delegate) { m_delegate = delegate; }
    Object* axParent() const { return m_axParent; }
    void setAXParent(Object* parent) { m_axParent = parent; }

    /// 1 draws backgrounds only, 2 text only, anything else both. Setting it redraws nothing.
    std::uint32_t drawingMode() const { return m_drawingMode; }
    void setDrawingMode(std::uint32_t mode) { m_drawingMode = mode; }
    /// The container drawing flags of the drawing mode.
    std::uint32_t drawingFlags() const;

    bool isEditing() const;
    bool dynamicallyTransforming() const { return m_dynamicallyTransforming; }
    /// While the owner is moved or resized live, an empty frame stops laying out; when the move
    /// ends it is laid out once. A frame with text keeps laying out.
    void setDynamicallyTransforming(bool transforming);
    /// Passes the mode to every container of the frame.
    void setRenderingMode(int mode);

    /// Limits drawing to the range, or draws all of the text when the range is the frame's own;
    /// `includingLabel` draws the range's list labels.
    void setVisibleRange(Range range, bool includingLabel);
    /// Draws only the list label of the paragraph at the index.
    void setVisibleRangeForLabelAtCharIndex(std::uint32_t index);
    bool usesVisibleRange() const { return m_useVisibleRange; }
    bool usesVisibleLabel() const { return m_useVisibleLabel; }
    Range visibleRange() const { return m_visibleRange; }

    /// Draws the frame through its transform into the context (the current one when null), and
    /// outlines its containers on screen when the canvas shows page guides.
    void renderIntoContext(GraphicsContext* context, KRRCanvas* canvas = nullptr);

    /// The delegate's answers; 0 when it has none.
    std::uint32_t pageNumberForContainer(KRWPContainer* container) const;
    std::uint32_t totalPagesForContainer(KRWPContainer* container) const;

    /// Starts in-place editing of an editable frame in the view's window: the controller becomes
    /// first responder and gets the event that started editing (a click reaches it as a whole
    /// click, a typed key is inserted). The location is not used: a click's position is the
    /// event's.
    void beginEditing(View* view, Point location, Event* event = nullptr);
    /// Refreshes the controller's ruler and inspectors.
    void setEditingLocation(Point location);
    /// Gives up first responder and makes the controller inactive.
    void endEditing();

    /// The drop target of the first container whose bounds, and outline when it has one, hold
    /// the drag's canvas location mapped through the inverse of the transform; none elsewhere.
    Object* dropTargetForDropInfo(KRUDropInfo* dropInfo, const AffineTransform& viewTransformInCanvas);

    /// Seconds a key-down that starts editing waits for its key-up before it is replayed alone.
    static constexpr double kKeyUpWaitSeconds = 0.5;

protected:
    explicit KRWPFrameRep(KRWPFrame* frame);
    ~KRWPFrameRep() override;

private:
    /// The container rectangles outlined while page guides show, stroked one device pixel wide.
    void pDrawTextBorders(GraphicsContext* context, KRRCanvas* canvas, bool showsPageGuides);
    /// The frame rectangle of a container outline: left, top and right edges on device pixel
    /// centres just outside the box, the bottom half a pixel inside it.
    static Rect pBorderRect(const Rect& bounds, GraphicsContext* context);
    void pObserveController();
    void pStopObserving();

    Ref<KRWPFrame> m_frame;
    KRWPFrameRepDelegate* m_delegate = nullptr;
    Object* m_axParent = nullptr;
    Range m_visibleRange = Range::notFound();
    std::uint32_t m_drawingMode = 0;
    bool m_useVisibleRange = false;
    bool m_useVisibleLabel = false;
    bool m_dynamicallyTransforming = false;
    NotificationToken m_activeToken;
    NotificationToken m_inactiveToken;
};
