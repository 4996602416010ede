#include "View.h"

#include "AccessibilityBridge.h"
#include "Application.h"
#include "DraggingSource.h"
#include "Cursor.h"
#include "GraphicsContext.h"
#include "ScrollView.h"
#include "Window.h"
#include "Event.h"
#include "Image.h"

#include "AffineTransform.h"
#include "Array.h"
#include "AssertionHandler.h"
#include "Format.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "Pasteboard.h"
#include "Value.h"
#include "String.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPixmap>
#include <QImage>
#include <QPaintEvent>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <unordered_set>

TV_DEFINE_CLASS(View, Responder)

namespace ViewNotification {
const QString FrameDidChange = QStringLiteral("NSViewFrameDidChangeNotification");
const QString BoundsDidChange = QStringLiteral("NSViewBoundsDidChangeNotification");
} // namespace ViewNotification

namespace {

int viewNextTrackingTag = 0;

View::DragHandler& viewDragHandler()
{
    static auto* handler = new View::DragHandler;
    return *handler;
}

// A Qt drag of the pasteboard's types from the view's widget; nothing when it is not shown.
void viewRunQtDrag(const DragRequest& request)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !request.view || !request.pasteboard)
        return;
    QWidget* widget = request.view->existingWidget();
    if (!widget || !widget->isVisible())
        return;
    auto* data = new QMimeData;
    for (const QString& type : request.pasteboard->types())
        data->setData(type, request.pasteboard->dataForType(type));
    QDrag drag(widget);
    drag.setMimeData(data);
    if (request.image && !request.image->bitmap().isNull())
        drag.setPixmap(QPixmap::fromImage(request.image->bitmap()));
    const Qt::DropAction done = drag.exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    // The source hears where the drag ended and what the destination did with it.
    if (auto* source = dynamic_cast<DraggingSource*>(request.source)) {
        const unsigned operation = done == Qt::CopyAction ? DragOperation::Copy
            : done == Qt::MoveAction                      ? DragOperation::Move
            : done == Qt::LinkAction                      ? DragOperation::Link
                                                          : DragOperation::None;
        Application* application = Application::existing();
        source->draggedImageEndedAt(request.image, application ? application->mouseLocation() : Point{}, operation);
    }
}

[[maybe_unused]] const bool viewDragMethod = [] {
    View::staticClass().addMethod(Selector("dragImage:at:offset:event:pasteboard:source:slideBack:"),
        [](Object& self, const Arguments& arguments) -> Ref<Object> {
            auto at = [&arguments](std::size_t index) {
                return index < arguments.size() ? arguments[index].get() : nullptr;
            };
            DragRequest request;
            request.view = &static_cast<View&>(self);
            request.image = objectCast<Image>(at(0));
            if (auto* point = objectCast<Value>(at(1)))
                request.at = point->pointValue();
            if (auto* size = objectCast<Value>(at(2)))
                request.offset = size->sizeValue();
            request.event = objectCast<Event>(at(3));
            request.pasteboard = objectCast<Pasteboard>(at(4));
            request.source = at(5);
            auto* slideBack = objectCast<Number>(at(6));
            request.slideBack = slideBack && slideBack->boolValue();
            if (viewDragHandler())
                viewDragHandler()(request);
            else
                viewRunQtDrag(request);
            return nullptr;
        });
    return true;
}();

// The widget a view paints in by default: each paint event draws the view's own content through
// drawRect; the widgets of its subviews are child widgets that paint themselves.
class ViewPaintingWidget : public QWidget {
public:
    using DropHandler = std::function<bool(QDropEvent* event, bool drop)>;

    ViewPaintingWidget(QWidget* parent, std::function<void(QPaintEvent*)> paint, DropHandler drop = nullptr)
        : QWidget(parent)
        , m_paint(std::move(paint))
        , m_drop(std::move(drop))
    {
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (m_paint)
            m_paint(event);
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (m_drop && m_drop(event, false))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        if (m_drop && m_drop(event, false))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dropEvent(QDropEvent* event) override
    {
        if (m_drop && m_drop(event, true))
            event->acceptProposedAction();
        else
            event->ignore();
    }

private:
    std::function<void(QPaintEvent*)> m_paint;
    DropHandler m_drop;
};

// A Qt drop as the view's registered pasteboard types: those the drop carries go onto the drag
// pasteboard, and file URLs become the file-names type.
bool viewFillDragPasteboard(const QMimeData& mime, const QStringList& registered, Pasteboard& pasteboard)
{
    QStringList types;
    for (const QString& type : registered)
        if (mime.hasFormat(type) || (type == PasteboardType::Filenames && mime.hasUrls()))
            types.append(type);
    if (types.isEmpty())
        return false;
    pasteboard.declareTypes(types, nullptr);
    for (const QString& type : types) {
        if (mime.hasFormat(type)) {
            pasteboard.setData(mime.data(type), type);
            continue;
        }
        QStringList paths;
        for (const QUrl& url : mime.urls())
            if (url.isLocalFile())
                paths.append(url.toLocalFile());
        pasteboard.setPropertyList(Array::fromStrings(paths).get(), type);
    }
    return true;
}

unsigned viewDragOperationsOf(Qt::DropActions actions)
{
    unsigned mask = DragOperation::None;
    if (actions & Qt::CopyAction)
        mask |= DragOperation::Copy;
    if (actions & Qt::LinkAction)
        mask |= DragOperation::Link;
    if (actions & Qt::MoveAction)
        mask |= DragOperation::Move | DragOperation::Generic;
    return mask;
}

// One axis of autoresizing: the margin before, the extent and the margin after, of which the
// flexible ones share the change of the superview's extent.
void viewResizeAxis(float& position, float& extent, float oldSuperExtent, float delta, bool minFlexible,
    bool extentFlexible, bool maxFlexible)
{
    const int flexibleCount = int(minFlexible) + int(extentFlexible) + int(maxFlexible);
    if (flexibleCount == 0 || delta == 0)
        return;
    const float before = position;
    const float after = oldSuperExtent - position - extent;
    float total = 0;
    if (minFlexible)
        total += std::max(before, 0.0f);
    if (extentFlexible)
        total += std::max(extent, 0.0f);
    if (maxFlexible)
        total += std::max(after, 0.0f);
    auto shareOf = [&](float part) { return total > 0 ? delta * std::max(part, 0.0f) / total : delta / flexibleCount; };
    if (minFlexible)
        position += shareOf(before);
    if (extentFlexible)
        extent = std::max(0.0f, extent + shareOf(extent));
}

// How many of the widget's pixels one unit of the bounds spans, on each axis.
Size viewWidgetScale(const QWidget& widget, const Rect& bounds)
{
    return Size::make(bounds.size.width != 0 ? widget.width() / bounds.size.width : 1,
        bounds.size.height != 0 ? widget.height() / bounds.size.height : 1);
}

Rect viewBoundingBox(Point a, Point b)
{
    const float minX = std::min(a.x, b.x);
    const float minY = std::min(a.y, b.y);
    return Rect::makeXYWH(minX, minY, std::max(a.x, b.x) - minX, std::max(a.y, b.y) - minY);
}

} // namespace

/// Owns the widget of a view. The widget's Qt parent is the superview's widget; the view tree
/// keeps its subviews' widgets alive, and a view takes its widget out of its parent widget before
/// the parent could delete it.
class View::WidgetHost {
public:
    QPointer<QWidget> widget;
    ~WidgetHost()
    {
        if (widget) {
            widget->setParent(nullptr);
            delete widget.data();
        }
    }
};

Ref<View> View::create(const Rect& frame)
{
    return makeRef<View>(frame);
}

View::View(const Rect& frame)
    : m_frame(frame)
    , m_bounds(Rect::make(Point::zero(), frame.size))
{
}

View::~View()
{
    // The subviews may outlive this view (others may hold them): they forget it, and their
    // widgets leave this view's widget before it goes.
    for (const Ref<View>& subview : m_subviews) {
        subview->m_superview = nullptr;
        subview->setNextResponder(nullptr);
        if (QWidget* child = subview->existingWidget())
            child->setParent(nullptr);
    }
    m_subviews.clear();
}

// Geometry.

void View::setFrame(const Rect& frame)
{
    if (frame == m_frame)
        return;
    // Through the two steps that subclasses override, with one notification for both.
    const bool posts = m_postsFrameChanged;
    m_postsFrameChanged = false;
    setFrameOrigin(frame.origin);
    setFrameSize(frame.size);
    m_postsFrameChanged = posts;
    postFrameChanged();
}

void View::setFrameOrigin(Point origin)
{
    if (origin == m_frame.origin)
        return;
    m_frame.origin = origin;
    frameOrBoundsChanged();
    postFrameChanged();
}

void View::setFrameSize(Size size)
{
    if (size == m_frame.size)
        return;
    const Size oldFrameSize = m_frame.size;
    const Size oldBoundsSize = m_bounds.size;
    m_frame.size = size;
    // Unscaled bounds follow the frame; scaled ones keep their scale.
    if (oldBoundsSize == oldFrameSize) {
        m_bounds.size = size;
    } else {
        m_bounds.size.width = oldFrameSize.width != 0 ? oldBoundsSize.width * size.width / oldFrameSize.width : size.width;
        m_bounds.size.height =
            oldFrameSize.height != 0 ? oldBoundsSize.height * size.height / oldFrameSize.height : size.height;
    }
    if (m_autoresizesSubviews)
        resizeSubviewsWithOldSize(oldBoundsSize);
    frameOrBoundsChanged();
    setNeedsDisplay(true);
    postFrameChanged();
}

void View::setBounds(const Rect& bounds)
{
    if (bounds == m_bounds)
        return;
    m_bounds = bounds;
    frameOrBoundsChanged();
    setNeedsDisplay(true);
    postBoundsChanged();
}

void View::setBoundsOrigin(Point origin)
{
    setBounds(Rect::make(origin, m_bounds.size));
}

void View::setBoundsSize(Size size)
{
    setBounds(Rect::make(m_bounds.origin, size));
}

void View::translateOriginToPoint(Point translation)
{
    setBoundsOrigin(Point::make(m_bounds.origin.x - translation.x, m_bounds.origin.y - translation.y));
}

void View::setHidden(bool hidden)
{
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    if (QWidget* own = existingWidget())
        own->setVisible(!hidden);
    if (m_superview)
        m_superview->setNeedsDisplayInRect(m_frame);
}

bool View::isHiddenOrHasHiddenAncestor() const
{
    for (const View* view = this; view; view = view->m_superview) {
        if (view->m_hidden)
            return true;
    }
    return false;
}

void View::setPostsFrameChangedNotifications(bool posts)
{
    m_postsFrameChanged = posts;
}

void View::setPostsBoundsChangedNotifications(bool posts)
{
    m_postsBoundsChanged = posts;
}

void View::postFrameChanged()
{
    if (m_postsFrameChanged && !isBeingDestroyed())
        NotificationCenter::defaultCenter().postNotificationName(ViewNotification::FrameDidChange, this);
}

void View::postBoundsChanged()
{
    if (m_postsBoundsChanged && !isBeingDestroyed())
        NotificationCenter::defaultCenter().postNotificationName(ViewNotification::BoundsDidChange, this);
}

void View::frameOrBoundsChanged()
{
    // The window's cursor and tracking areas lie where the view was: they are set again.
    if (m_window)
        m_window->invalidateCursorRectsForView(this);
    placeWidget();
    for (const Ref<View>& subview : m_subviews)
        subview->placeWidget();
}

// The view tree.

void View::addSubview(View* view)
{
    addSubview(view, WindowOrderingMode::Above, nullptr);
}

void View::addSubview(View* view, WindowOrderingMode place, View* relativeTo)
{
    if (!view)
        return;
    if (isDescendantOf(view)) {
        AssertionHandler::currentHandler().handleFailureInMethod(Selector("addSubview:"), this, QStringLiteral(__FILE__),
            __LINE__, QStringLiteral("A view cannot be added to itself or to a view inside it"));
    }
    Ref<View> keep = Ref<View>::retain(view);
    if (view->m_superview == this) {
        // Moving among the siblings only.
        m_subviews.erase(std::find(m_subviews.begin(), m_subviews.end(), keep));
    } else {
        view->removeFromSuperview();
    }
    std::size_t index = m_subviews.size();
    auto relative = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const Ref<View>& v) { return v.get() == relativeTo; });
    if (place == WindowOrderingMode::Below)
        index = relative != m_subviews.end() ? std::size_t(relative - m_subviews.begin()) : 0;
    else if (relative != m_subviews.end())
        index = std::size_t(relative - m_subviews.begin()) + 1;
    insertSubview(view, index);
}

void View::insertSubview(View* view, std::size_t index)
{
    Ref<View> keep = Ref<View>::retain(view);
    if (view->m_superview != this) {
        view->viewWillMoveToSuperview(this);
        m_subviews.insert(m_subviews.begin() + std::ptrdiff_t(index), keep);
        view->m_superview = this;
        view->setNextResponder(this);
        // The window hooks run with the view already in its new superview.
        if (view->m_window != m_window)
            view->setWindowOfTree(m_window);
        if (QWidget* own = existingWidget()) {
            QWidget* child = view->widget();
            child->setParent(own);
            view->placeWidget();
            child->setVisible(!view->m_hidden);
        }
        view->viewDidMoveToSuperview();
        didAddSubview(view);
    } else {
        m_subviews.insert(m_subviews.begin() + std::ptrdiff_t(index), keep);
        if (view->existingWidget()) {
            // Qt stacks a widget raised last on top: restack every sibling in order.
            for (const Ref<View>& sibling : m_subviews) {
                if (QWidget* w = sibling->existingWidget())
                    w->raise();
            }
        }
    }
    setNeedsDisplayInRect(view->m_frame);
}

void View::removeFromSuperview()
{
    View* superview = m_superview;
    if (!superview)
        return;
    Ref<View> keep = Ref<View>::retain(this);
    superview->willRemoveSubview(this);
    viewWillMoveToSuperview(nullptr);
    if (m_window)
        setWindowOfTree(nullptr);
    auto& siblings = superview->m_subviews;
    siblings.erase(std::find(siblings.begin(), siblings.end(), keep));
    m_superview = nullptr;
    setNextResponder(nullptr);
    if (QWidget* own = existingWidget()) {
        own->hide();
        own->setParent(nullptr);
    }
    superview->setNeedsDisplayInRect(m_frame);
    viewDidMoveToSuperview();
}

void View::replaceSubview(View* oldView, View* replacement)
{
    if (!oldView || oldView->m_superview != this)
        return;
    if (!replacement || replacement == oldView) {
        if (!replacement)
            oldView->removeFromSuperview();
        return;
    }
    Ref<View> keepOld = Ref<View>::retain(oldView);
    const std::size_t index =
        std::size_t(std::find(m_subviews.begin(), m_subviews.end(), keepOld) - m_subviews.begin());
    Ref<View> keepNew = Ref<View>::retain(replacement);
    replacement->removeFromSuperview();
    oldView->removeFromSuperview();
    insertSubview(replacement, std::min(index, m_subviews.size()));
}

bool View::isDescendantOf(const View* view) const
{
    if (!view)
        return false;
    for (const View* v = this; v; v = v->m_superview) {
        if (v == view)
            return true;
    }
    return false;
}

View* View::ancestorSharedWithView(const View* view) const
{
    for (const View* v = this; v; v = v->m_superview) {
        if (view && view->isDescendantOf(v))
            return const_cast<View*>(v);
    }
    return nullptr;
}

View* View::opaqueAncestor()
{
    View* view = this;
    for (; view; view = view->m_superview) {
        if (view->isOpaque() || !view->m_superview)
            return view;
    }
    return view;
}

View* View::viewWithTag(int tag)
{
    std::vector<View*> queue{this};
    for (std::size_t i = 0; i < queue.size(); ++i) {
        if (queue[i]->tag() == tag)
            return queue[i];
        for (const Ref<View>& subview : queue[i]->m_subviews)
            queue.push_back(subview.get());
    }
    return nullptr;
}

View* View::hitTest(Point point)
{
    if (m_hidden)
        return nullptr;
    if (!::mouseInRect(point, m_frame, superviewIsFlipped()))
        return nullptr;
    const Point local = fromSuperview(point);
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        if (View* hit = (*it)->hitTest(local))
            return hit;
    }
    return this;
}

bool View::mouseInRect(Point point, const Rect& rect) const
{
    return ::mouseInRect(point, rect, isFlipped());
}

std::vector<View*> View::viewsInTree()
{
    std::vector<View*> tree{this};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        for (const Ref<View>& subview : tree[i]->m_subviews)
            tree.push_back(subview.get());
    }
    return tree;
}

void View::setWindowOfTree(Window* window)
{
    const std::vector<View*> tree = viewsInTree();
    for (View* view : tree)
        view->viewWillMoveToWindow(window);
    for (View* view : tree)
        view->m_window = window;
    for (View* view : tree)
        view->viewDidMoveToWindow();
}

// Conversions.

bool View::superviewIsFlipped() const
{
    return m_superview && m_superview->isFlipped();
}

Size View::scaleToSuperview() const
{
    return Size::make(m_bounds.size.width != 0 ? m_frame.size.width / m_bounds.size.width : 1,
        m_bounds.size.height != 0 ? m_frame.size.height / m_bounds.size.height : 1);
}

Point View::toSuperview(Point point) const
{
    const Size scale = scaleToSuperview();
    const float x = m_frame.origin.x + (point.x - m_bounds.origin.x) * scale.width;
    const float dy = (point.y - m_bounds.origin.y) * scale.height;
    const float y = isFlipped() != superviewIsFlipped() ? m_frame.origin.y + m_frame.size.height - dy : m_frame.origin.y + dy;
    return Point::make(x, y);
}

Point View::fromSuperview(Point point) const
{
    const Size scale = scaleToSuperview();
    const float x = m_bounds.origin.x + (point.x - m_frame.origin.x) / scale.width;
    const float dy = isFlipped() != superviewIsFlipped() ? m_frame.origin.y + m_frame.size.height - point.y
                                                        : point.y - m_frame.origin.y;
    return Point::make(x, m_bounds.origin.y + dy / scale.height);
}

Point View::toBase(Point point) const
{
    for (const View* view = this; view; view = view->m_superview)
        point = view->toSuperview(point);
    return point;
}

Point View::fromBase(Point point) const
{
    std::vector<const View*> chain;
    for (const View* view = this; view; view = view->m_superview)
        chain.push_back(view);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        point = (*it)->fromSuperview(point);
    return point;
}

Size View::scaleToBase() const
{
    Size scale = Size::make(1, 1);
    for (const View* view = this; view; view = view->m_superview) {
        const Size step = view->scaleToSuperview();
        scale.width *= step.width;
        scale.height *= step.height;
    }
    return scale;
}

Point View::convertPointFromView(Point point, const View* view) const
{
    if (view == this)
        return point;
    return fromBase(view ? view->toBase(point) : point);
}

Point View::convertPointToView(Point point, const View* view) const
{
    if (view == this)
        return point;
    const Point base = toBase(point);
    return view ? view->fromBase(base) : base;
}

Size View::convertSizeFromView(Size size, const View* view) const
{
    const Size from = view ? view->scaleToBase() : Size::make(1, 1);
    const Size to = scaleToBase();
    return Size::make(std::fabs(size.width * from.width / to.width), std::fabs(size.height * from.height / to.height));
}

Size View::convertSizeToView(Size size, const View* view) const
{
    const Size from = scaleToBase();
    const Size to = view ? view->scaleToBase() : Size::make(1, 1);
    return Size::make(std::fabs(size.width * from.width / to.width), std::fabs(size.height * from.height / to.height));
}

Rect View::convertRectFromView(const Rect& rect, const View* view) const
{
    if (view == this)
        return rect;
    return viewBoundingBox(convertPointFromView(rect.origin, view),
        convertPointFromView(Point::make(rect.maxX(), rect.maxY()), view));
}

Rect View::convertRectToView(const Rect& rect, const View* view) const
{
    if (view == this)
        return rect;
    return viewBoundingBox(convertPointToView(rect.origin, view), convertPointToView(Point::make(rect.maxX(), rect.maxY()), view));
}

// Autoresizing.

void View::resizeSubviewsWithOldSize(Size oldSize)
{
    // A copy: a subview's resizing may change the list.
    const std::vector<Ref<View>> subviews = m_subviews;
    for (const Ref<View>& subview : subviews)
        subview->resizeWithOldSuperviewSize(oldSize);
}

void View::resizeWithOldSuperviewSize(Size oldSize)
{
    if (!m_superview || m_autoresizingMask == ViewAutoresizing::NotSizable)
        return;
    const Rect superBounds = m_superview->bounds();
    const unsigned mask = m_autoresizingMask;
    float x = m_frame.origin.x - superBounds.origin.x;
    float y = m_frame.origin.y - superBounds.origin.y;
    float width = m_frame.size.width;
    float height = m_frame.size.height;
    viewResizeAxis(x, width, oldSize.width, superBounds.size.width - oldSize.width, mask & ViewAutoresizing::MinXMargin,
        mask & ViewAutoresizing::WidthSizable, mask & ViewAutoresizing::MaxXMargin);
    viewResizeAxis(y, height, oldSize.height, superBounds.size.height - oldSize.height,
        mask & ViewAutoresizing::MinYMargin, mask & ViewAutoresizing::HeightSizable, mask & ViewAutoresizing::MaxYMargin);
    setFrame(Rect::makeXYWH(x + superBounds.origin.x, y + superBounds.origin.y, width, height));
}

// Drawing.

void View::setNeedsDisplay(bool needsDisplay)
{
    if (!needsDisplay) {
        m_invalidRect = Rect::zero();
        return;
    }
    setNeedsDisplayInRect(m_bounds);
}

void View::setNeedsDisplayInRect(const Rect& rect)
{
    const Rect clipped = intersectionRect(rect, m_bounds);
    if (clipped.isEmpty())
        return;
    m_invalidRect = m_invalidRect.isEmpty() ? clipped : unionRect(m_invalidRect, clipped);
    if (m_window)
        m_window->setViewsNeedDisplay(true);
    if (QWidget* own = existingWidget()) {
        const Size scale = viewWidgetScale(*own, m_bounds);
        const float left = (clipped.minX() - m_bounds.minX()) * scale.width;
        const float top = isFlipped() ? (clipped.minY() - m_bounds.minY()) * scale.height
                                      : own->height() - (clipped.maxY() - m_bounds.minY()) * scale.height;
        own->update(QRect(int(std::floor(left)), int(std::floor(top)), int(std::ceil(clipped.width() * scale.width)) + 1,
            int(std::ceil(clipped.height() * scale.height)) + 1));
    }
}

void View::display()
{
    displayRect(m_bounds);
}

void View::displayRect(const Rect& rect)
{
    if (!canDraw())
        return;
    QWidget* own = existingWidget();
    if (own && own->isVisible())
        own->repaint();
    // What was marked inside the rectangle is drawn now, in this view and in those inside it.
    for (View* view : viewsInTree()) {
        const Rect area = view == this ? rect : view->convertRectFromView(rect, this);
        if (containsRect(area, view->m_invalidRect))
            view->m_invalidRect = Rect::zero();
    }
}

void View::displayIfNeeded()
{
    std::vector<View*> tree{this};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        View* view = tree[i];
        if (view->needsDisplay())
            view->displayRect(view->m_invalidRect);
        for (const Ref<View>& subview : view->m_subviews)
            tree.push_back(subview.get());
    }
}

void View::drawHierarchy(GraphicsContext& context, const Rect& dirtyRect)
{
    {
        CurrentGraphicsContextScope current(&context, isFlipped());
        context.saveGState();
        drawRect(dirtyRect);
        context.restoreGState();
    }
    if (drawsOwnDescendants())
        return;
    for (const Ref<View>& subview : m_subviews) {
        if (subview->m_hidden)
            continue;
        const Rect subDirty = intersectionRect(subview->convertRectFromView(dirtyRect, this), subview->m_bounds);
        if (subDirty.isEmpty())
            continue;
        const Size scale = subview->scaleToSuperview();
        const bool mirrored = subview->isFlipped() != isFlipped();
        const Rect& frame = subview->m_frame;
        const Rect& bounds = subview->m_bounds;
        AffineTransform toHere;
        toHere.m11 = scale.width;
        toHere.m22 = mirrored ? -scale.height : scale.height;
        toHere.tX = frame.origin.x - bounds.origin.x * scale.width;
        toHere.tY = mirrored ? frame.origin.y + frame.size.height + bounds.origin.y * scale.height
                             : frame.origin.y - bounds.origin.y * scale.height;
        context.saveGState();
        context.concatCTM(toHere);
        context.clipToRect(bounds);
        subview->drawHierarchy(context, subDirty);
        context.restoreGState();
    }
}

void View::displayRectIgnoringOpacity(const Rect& rect, GraphicsContext& context)
{
    const Rect area = intersectionRect(rect, m_bounds);
    if (area.isEmpty())
        return;
    context.saveGState();
    context.clipToRect(area);
    drawHierarchy(context, area);
    context.restoreGState();
}

QImage View::bitmapForCachingDisplayInRect(const Rect& rect) const
{
    const int width = std::max(1, int(std::ceil(rect.width())));
    const int height = std::max(1, int(std::ceil(rect.height())));
    QImage bitmap(width, height, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::transparent);
    return bitmap;
}

void View::cacheDisplayInRect(const Rect& rect, QImage& bitmap)
{
    if (bitmap.isNull())
        bitmap = bitmapForCachingDisplayInRect(rect);
    Ref<GraphicsContext> context = GraphicsContext::makeForImage(&bitmap);
    if (isFlipped()) {
        // The rectangle's top edge (its minimum y here) belongs on the bitmap's first row.
        context->translateCTM(0, float(bitmap.height()));
        context->scaleCTM(1, -1);
    }
    context->translateCTM(-rect.origin.x, -rect.origin.y);
    displayRectIgnoringOpacity(rect, *context);
    context->flush();
}

Rect View::visibleRect() const
{
    if (isHiddenOrHasHiddenAncestor())
        return Rect::zero();
    Rect visible = m_bounds;
    for (const View* ancestor = m_superview; ancestor; ancestor = ancestor->m_superview) {
        visible = intersectionRect(visible, convertRectFromView(ancestor->m_bounds, ancestor));
        if (visible.isEmpty())
            return Rect::zero();
    }
    return visible;
}

// Tracking and cursor rectangles.

int View::addTrackingRect(const Rect& rect, Responder* owner, Object* userData, bool assumeInside)
{
    TrackingRect tracking;
    tracking.tag = ++viewNextTrackingTag;
    tracking.rect = rect;
    tracking.owner = owner;
    tracking.userData = userData;
    tracking.inside = assumeInside;
    m_trackingRects.push_back(tracking);
    return tracking.tag;
}

void View::removeTrackingRect(int tag)
{
    m_trackingRects.erase(std::remove_if(m_trackingRects.begin(), m_trackingRects.end(),
                              [tag](const TrackingRect& tracking) { return tracking.tag == tag; }),
        m_trackingRects.end());
}

void View::addCursorRect(const Rect& rect, Cursor* cursor)
{
    if (!cursor || rect.isEmpty())
        return;
    m_cursorRects.push_back({rect, Ref<Cursor>::retain(cursor)});
}

void View::removeCursorRect(const Rect& rect, Cursor* cursor)
{
    m_cursorRects.erase(std::remove_if(m_cursorRects.begin(), m_cursorRects.end(),
                            [&](const CursorRect& entry) { return entry.rect == rect && entry.cursor.get() == cursor; }),
        m_cursorRects.end());
}

void View::discardCursorRects()
{
    m_cursorRects.clear();
}

// The key-view loop.

View* View::nextKeyView() const
{
    Ref<View> next = m_nextKeyView.lock();
    return next.get();
}

View* View::previousKeyView() const
{
    Ref<View> previous = m_previousKeyView.lock();
    return previous.get();
}

void View::setNextKeyView(View* next)
{
    if (View* old = nextKeyView()) {
        if (old->previousKeyView() == this)
            old->m_previousKeyView = nullptr;
    }
    m_nextKeyView = WeakRef<View>(next);
    if (next)
        next->m_previousKeyView = WeakRef<View>(this);
}

bool View::canBecomeKeyView()
{
    return acceptsFirstResponder() && !isHiddenOrHasHiddenAncestor();
}

View* View::nextValidKeyView() const
{
    std::unordered_set<const View*> seen{this};
    for (View* view = nextKeyView(); view && seen.insert(view).second; view = view->nextKeyView()) {
        if (view->canBecomeKeyView())
            return view;
    }
    return nullptr;
}

View* View::previousValidKeyView() const
{
    std::unordered_set<const View*> seen{this};
    for (View* view = previousKeyView(); view && seen.insert(view).second; view = view->previousKeyView()) {
        if (view->canBecomeKeyView())
            return view;
    }
    return nullptr;
}

// The view on screen.

QWidget* View::existingWidget() const noexcept
{
    return m_widgetHost ? m_widgetHost->widget.data() : nullptr;
}

QWidget* View::makeWidget(QWidget* parent)
{
    // Drops reach the view's destination side through the drag pasteboard.
    auto drop = [this](QDropEvent* event, bool dropping) -> bool {
        QWidget* own = existingWidget();
        if (!own || !event->mimeData() || m_draggedTypes.isEmpty())
            return false;
        Ref<Pasteboard> pasteboard = Pasteboard::dragPasteboard();
        if (!viewFillDragPasteboard(*event->mimeData(), m_draggedTypes, *pasteboard))
            return false;
        const Size scale = viewWidgetScale(*own, m_bounds);
        const QPointF at = event->position();
        const float y = isFlipped() ? float(at.y()) : float(own->height() - at.y());
        const Point inView = Point::make(m_bounds.origin.x + float(at.x()) / scale.width, m_bounds.origin.y + y / scale.height);
        const DraggingInfo info{pasteboard, convertPointToView(inView, nullptr), viewDragOperationsOf(event->possibleActions()),
                                nullptr};
        Ref<View> keep = Ref<View>::retain(this);
        if (!dropping)
            return draggingEntered(info) != DragOperation::None;
        if (!performDragOperation(info))
            return false;
        concludeDragOperation(info);
        return true;
    };
    auto* made = new ViewPaintingWidget(parent, [this](QPaintEvent* event) {
        QWidget* own = existingWidget();
        if (!own || !canDraw())
            return;
        Ref<GraphicsContext> context = GraphicsContext::makeForPaintDevice(own, GraphicsContext::Kind::Widget);
        const Size scale = viewWidgetScale(*own, m_bounds);
        if (isFlipped()) {
            context->translateCTM(0, float(own->height()));
            context->scaleCTM(scale.width, -scale.height);
        } else {
            context->scaleCTM(scale.width, scale.height);
        }
        context->translateCTM(-m_bounds.origin.x, -m_bounds.origin.y);
        const QRect pixels = event->rect();
        const Point a = context->convertPointToUserSpace(Point::make(float(pixels.left()), float(own->height() - pixels.top())));
        const Point b = context->convertPointToUserSpace(
            Point::make(float(pixels.left() + pixels.width()), float(own->height() - pixels.top() - pixels.height())));
        drawInWidget(*context, intersectionRect(viewBoundingBox(a, b), m_bounds));
        context->flush();
    }, drop);
    made->setAcceptDrops(!m_draggedTypes.isEmpty());
    return made;
}

void View::drawInWidget(GraphicsContext& context, const Rect& dirtyRect)
{
    if (dirtyRect.isEmpty())
        return;
    context.saveGState();
    context.clipToRect(m_bounds);
    CurrentGraphicsContextScope current(&context, isFlipped());
    drawRect(dirtyRect);
    context.restoreGState();
}

QWidget* View::widget()
{
    if (QWidget* own = existingWidget())
        return own;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        AssertionHandler::currentHandler().handleFailureInMethod(Selector("widget"), this, QStringLiteral(__FILE__),
            __LINE__, QStringLiteral("A view's widget needs a QApplication"));
    }
    QWidget* parent = m_superview ? m_superview->existingWidget() : nullptr;
    if (!m_widgetHost)
        m_widgetHost = std::make_unique<WidgetHost>();
    m_widgetHost->widget = makeWidget(parent);
    AccessibilityBridge::widgetMade(this, m_widgetHost->widget);
    placeWidget();
    m_widgetHost->widget->setVisible(!m_hidden && parent);
    for (const Ref<View>& subview : m_subviews) {
        QWidget* child = subview->widget();
        child->setParent(m_widgetHost->widget);
        subview->placeWidget();
        child->setVisible(!subview->m_hidden);
    }
    return m_widgetHost->widget;
}

void View::placeWidget()
{
    QWidget* own = existingWidget();
    if (!own)
        return;
    if (!m_superview) {
        own->setGeometry(own->x(), own->y(), int(std::lround(m_frame.size.width)), int(std::lround(m_frame.size.height)));
        return;
    }
    QWidget* parent = m_superview->existingWidget();
    const Rect superBounds = m_superview->m_bounds;
    const int parentHeight = parent ? parent->height() : int(std::lround(m_superview->m_frame.size.height));
    const Size superScale = m_superview->scaleToSuperview();
    const float scaleX = superScale.width;
    const float scaleY = superScale.height;
    const float left = (m_frame.minX() - superBounds.minX()) * scaleX;
    const float right = (m_frame.maxX() - superBounds.minX()) * scaleX;
    float top;
    float bottom;
    if (m_superview->isFlipped()) {
        top = (m_frame.minY() - superBounds.minY()) * scaleY;
        bottom = (m_frame.maxY() - superBounds.minY()) * scaleY;
    } else {
        top = parentHeight - (m_frame.maxY() - superBounds.minY()) * scaleY;
        bottom = parentHeight - (m_frame.minY() - superBounds.minY()) * scaleY;
    }
    const int x = int(std::lround(left));
    const int y = int(std::lround(top));
    own->setGeometry(x, y, int(std::lround(right)) - x, int(std::lround(bottom)) - y);
}

QString View::description() const
{
    return formatted("<%@: %p frame=(%g, %g, %g, %g)>", className(), static_cast<const void*>(this),
        double(m_frame.origin.x), double(m_frame.origin.y), double(m_frame.size.width), double(m_frame.size.height));
}

// Accessibility.

QStringList View::accessibilityAttributeNames()
{
    static const QStringList names = {AccessibilityAttribute::Role, AccessibilityAttribute::RoleDescription,
        AccessibilityAttribute::Parent, AccessibilityAttribute::Children, AccessibilityAttribute::Window,
        AccessibilityAttribute::TopLevelUIElement, AccessibilityAttribute::Position, AccessibilityAttribute::Size,
        AccessibilityAttribute::Focused};
    return names;
}

Ref<Object> View::accessibilityAttributeValue(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::Role)
        return String::make(AccessibilityRole::Group);
    if (attribute == AccessibilityAttribute::RoleDescription)
        return String::make(accessibilityRoleDescriptionForUIElement(this));
    if (attribute == AccessibilityAttribute::Parent) {
        if (m_superview)
            return accessibilityUnignoredAncestor(m_superview);
        if (m_window && m_window->contentView() == this)
            return accessibilityUnignoredAncestor(m_window);
        return nullptr;
    }
    if (attribute == AccessibilityAttribute::Children) {
        std::vector<Ref<Object>> shown;
        for (const Ref<View>& subview : m_subviews) {
            if (!subview->isHidden())
                shown.push_back(subview);
        }
        return accessibilityUnignoredChildren(shown);
    }
    if (attribute == AccessibilityAttribute::Window || attribute == AccessibilityAttribute::TopLevelUIElement)
        return Ref<Object>::retain(m_window);
    if (attribute == AccessibilityAttribute::Position)
        return accessibilityPositionValue(accessibilityScreenRectForView(this, m_bounds));
    if (attribute == AccessibilityAttribute::Size)
        return accessibilitySizeValue(accessibilityScreenRectForView(this, m_bounds));
    if (attribute == AccessibilityAttribute::Focused)
        return Number::fromBool(m_window && m_window->firstResponder() == this);
    return nullptr;
}

bool View::accessibilityIsAttributeSettable(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::Focused)
        return acceptsFirstResponder();
    return false;
}

void View::accessibilitySetValue(Object* value, const QString& attribute)
{
    if (attribute != AccessibilityAttribute::Focused || !accessibilityIsAttributeSettable(attribute))
        return;
    const Number* focused = objectCast<Number>(value);
    if (focused && focused->boolValue() && m_window)
        m_window->makeFirstResponder(this);
}

Ref<Object> View::accessibilityHitTest(Point point)
{
    for (auto subview = m_subviews.rbegin(); subview != m_subviews.rend(); ++subview) {
        if ((*subview)->isHidden())
            continue;
        const Rect onScreen = accessibilityScreenRectForView(subview->get(), (*subview)->bounds());
        if (pointInRect(point, onScreen))
            return (*subview)->accessibilityHitTest(point);
    }
    return accessibilityUnignoredAncestor(this);
}

ScrollView* View::enclosingScrollView() const
{
    for (View* view = m_superview; view; view = view->m_superview) {
        if (auto* scrollView = objectCast<ScrollView>(view))
            return scrollView;
    }
    return nullptr;
}

void View::windowChangedKeyState()
{
    if (m_window && m_window->firstResponder() == this)
        setKeyboardFocusRingNeedsDisplayInRect(m_bounds);
}

void View::setKeyboardFocusRingNeedsDisplayInRect(const Rect& rect)
{
    // The ring lies outside the rectangle it surrounds.
    constexpr float focusRingWidth = 3;
    const Rect grown = insetRect(rect, -focusRingWidth, -focusRingWidth);
    setNeedsDisplayInRect(grown); // keeps to the bounds
    // What falls outside this view is its superview's to redraw.
    if (m_superview && !containsRect(m_bounds, grown))
        m_superview->setNeedsDisplayInRect(convertRectToView(grown, m_superview));
}

void View::dragImage(Image* image, Point at, Size offset, Event* event, Pasteboard* pasteboard, Object* source,
    bool slideBack)
{
    perform(Selector("dragImage:at:offset:event:pasteboard:source:slideBack:"),
        {Ref<Object>::retain(image), Value::fromPoint(at), Value::fromSize(offset), Ref<Object>::retain(event),
            Ref<Object>::retain(pasteboard), Ref<Object>::retain(source), Number::fromBool(slideBack)});
}

void View::registerForDraggedTypes(const QStringList& types)
{
    for (const QString& type : types)
        if (!m_draggedTypes.contains(type))
            m_draggedTypes.append(type);
    if (QWidget* own = existingWidget())
        own->setAcceptDrops(!m_draggedTypes.isEmpty());
}

void View::unregisterDraggedTypes()
{
    m_draggedTypes.clear();
    if (QWidget* own = existingWidget())
        own->setAcceptDrops(false);
}

View::DragHandler View::setDragHandler(DragHandler handler)
{
    return std::exchange(viewDragHandler(), std::move(handler));
}
