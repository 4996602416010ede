#include "ClipView.h"

#include "GraphicsContext.h"
#include "ScrollView.h"

#include "Color.h"
#include "Notification.h"
#include "NotificationCenter.h"

#include <algorithm>

TV_DEFINE_CLASS(ClipView, View)

Ref<ClipView> ClipView::create(const Rect& frame)
{
    return makeRef<ClipView>(frame);
}

ClipView::ClipView(const Rect& frame) : View(frame)
{
    m_backgroundColor = Color::white();
    setAutoresizesSubviews(false);
}

ClipView::~ClipView() = default;

void ClipView::setDocumentView(View* view)
{
    if (view == m_documentView)
        return;
    Ref<ClipView> keep = Ref<ClipView>::retain(this);
    if (m_documentView)
        m_documentView->removeFromSuperview();
    m_documentView = view;
    if (!view) {
        setBoundsOrigin(Point());
        reflectInScrollView();
        return;
    }
    addSubview(view);
    view->setPostsFrameChangedNotifications(true);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    m_frameToken = center.addObserver(ViewNotification::FrameDidChange, view,
                                      [this](Notification& notification) { viewFrameChanged(&notification); });
    m_boundsToken = center.addObserver(ViewNotification::BoundsDidChange, view,
                                       [this](Notification& notification) { viewBoundsChanged(&notification); });
    scrollToPoint(view->frame().origin);
}

void ClipView::willRemoveSubview(View* subview)
{
    if (subview == m_documentView) {
        m_frameToken.reset();
        m_boundsToken.reset();
        m_documentView = nullptr;
    }
    View::willRemoveSubview(subview);
}

Rect ClipView::documentRect() const
{
    if (!m_documentView)
        return Rect::make(bounds().origin, bounds().size);
    const Rect document = m_documentView->frame();
    return Rect::make(document.origin, Size::make(std::max(document.width(), bounds().width()),
                                                  std::max(document.height(), bounds().height())));
}

Rect ClipView::documentVisibleRect() const
{
    if (!m_documentView)
        return {};
    const Rect visible = intersectionRect(bounds(), m_documentView->frame());
    return m_documentView->convertRectFromView(visible, this);
}

Point ClipView::constrainScrollPoint(Point proposed) const
{
    const Rect document = documentRect();
    const Size size = bounds().size;
    return Point::make(std::clamp(proposed.x, document.minX(), document.maxX() - size.width),
                       std::clamp(proposed.y, document.minY(), document.maxY() - size.height));
}

void ClipView::scrollToPoint(Point point)
{
    const Point constrained = constrainScrollPoint(point);
    if (!(constrained == bounds().origin))
        setBoundsOrigin(constrained);
    reflectInScrollView();
}

bool ClipView::scrollRectToVisible(const Rect& rect)
{
    if (!m_documentView)
        return false;
    const Rect target = convertRectFromView(rect, m_documentView);
    const Rect shown = bounds();
    Point origin = shown.origin;
    // The least move along each axis; a rectangle larger than the view shows its start.
    if (target.maxX() > shown.maxX())
        origin.x += target.maxX() - shown.maxX();
    if (target.minX() < origin.x)
        origin.x = target.minX();
    if (target.maxY() > shown.maxY())
        origin.y += target.maxY() - shown.maxY();
    if (target.minY() < origin.y)
        origin.y = target.minY();
    const Point before = shown.origin;
    scrollToPoint(origin);
    return !(bounds().origin == before);
}

void ClipView::setDrawsBackground(bool draws)
{
    m_drawsBackground = draws;
    setNeedsDisplay(true);
}

Color* ClipView::backgroundColor() const
{
    return m_backgroundColor.get();
}

void ClipView::setBackgroundColor(Color* color)
{
    m_backgroundColor = Ref<Color>::retain(color);
    setNeedsDisplay(true);
}

void ClipView::viewFrameChanged(Notification* notification)
{
    scrollToPoint(bounds().origin);
}

void ClipView::viewBoundsChanged(Notification* notification)
{
    scrollToPoint(bounds().origin);
}

bool ClipView::isFlipped() const
{
    return m_documentView && m_documentView->isFlipped();
}

void ClipView::setFrameSize(Size size)
{
    View::setFrameSize(size);
    scrollToPoint(bounds().origin);
}

void ClipView::drawRect(const Rect& dirtyRect)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context || !m_drawsBackground || !m_backgroundColor)
        return;
    context->saveGState();
    context->setFillColor(*m_backgroundColor);
    context->fillRect(dirtyRect);
    context->restoreGState();
}

void ClipView::reflectInScrollView()
{
    if (auto* scrollView = objectCast<ScrollView>(superview()))
        scrollView->reflectScrolledClipView(this);
}
