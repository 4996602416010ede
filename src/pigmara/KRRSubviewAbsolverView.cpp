#include "KRRSubviewAbsolverView.h"

#include "KRUAssert.h"

#include "GLSurface.h"

#include <QChildEvent>
#include <QEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(KRRSubviewAbsolverView, View)

/// Watches the view's own widget and every widget inside it. Paints of the own widget are run
/// between layout and restore; paints of the others are swallowed.
class KRRSubviewAbsolverView::PaintFilter : public QObject {
public:
    explicit PaintFilter(KRRSubviewAbsolverView* view) : m_view(view) {}

    QPointer<QWidget> own;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->property(GLSurface::drawsItselfProperty).toBool())
            return false;
        if (event->type() == QEvent::ChildAdded) {
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                m_view->p_watchDescendantWidget(child);
            return false;
        }
        if (event->type() != QEvent::Paint || !m_view->m_drawsOwnDescendants)
            return false;
        auto* paint = static_cast<QPaintEvent*>(event);
        if (widget == own)
            return m_view->p_displayWidgetRect(widget, paint);
        if (own)
            m_view->p_absolveDescendantPaint(widget, QRect(widget->mapTo(own.data(), paint->rect().topLeft()),
                                                           paint->rect().size()));
        return true;
    }

private:
    KRRSubviewAbsolverView* m_view;
};

KRRSubviewAbsolverView::KRRSubviewAbsolverView(const Rect& frame)
    : View(frame)
    , m_filter(std::make_unique<PaintFilter>(this))
{
    _setDrawsOwnDescendants(true);
}

KRRSubviewAbsolverView::~KRRSubviewAbsolverView()
{
    // The widgets may outlive the filter for a moment while the base class takes them down.
    if (QWidget* own = existingWidget()) {
        own->removeEventFilter(m_filter.get());
        for (QWidget* child : own->findChildren<QWidget*>())
            child->removeEventFilter(m_filter.get());
    }
}

void KRRSubviewAbsolverView::pLayoutIfNeededInRect(const Rect& rect, bool testingDirtyRect)
{
    KRU_ASSERT(!m_subviewsSetAside, "called pLayoutIfNeeded while subviews set aside; bad idea");
    Rect area = intersectionRect(rect, bounds());
    if (testingDirtyRect) {
        const Rect dirty = unionRect(invalidRect(), m_descendantDirtyRect);
        if (dirty.isEmpty())
            return;
        area = intersectionRect(area, dirty);
    }
    if (!area.isEmpty())
        layoutIfNeeded();
}

void KRRSubviewAbsolverView::pSetAsideSubviews()
{
    if (m_subviewsSetAside) {
        KRU_ASSERT(false, "called pSetAsideSubviews incorrectly -- mSubviewsSetAside already set");
        return;
    }
    if (!m_savedSubviews.empty()) {
        KRU_ASSERT(false, "called pSetAsideSubviews incorrectly -- mSavedSubviews not nil");
        return;
    }
    m_subviewsSetAside = true;
    m_savedSubviews = subviews();
}

void KRRSubviewAbsolverView::pRestoreSubviews()
{
    if (!m_subviewsSetAside) {
        KRU_ASSERT(false, "called pRestoreSubviews incorrectly -- mSubviewsSetAside not set");
        return;
    }
    m_subviewsSetAside = false;
    m_savedSubviews.clear();
}

void KRRSubviewAbsolverView::displayRectIgnoringOpacity(const Rect& rect, GraphicsContext& context)
{
    if (m_subviewsSetAside) {
        View::displayRectIgnoringOpacity(rect, context);
        return;
    }
    const Rect before = bounds();
    pLayoutIfNeededInRect(rect, false);
    // A layout that resized the view draws what is visible of it now.
    const Rect area = bounds() == before ? rect : visibleRect();
    pSetAsideSubviews();
    View::displayRectIgnoringOpacity(area, context);
    pRestoreSubviews();
}

void KRRSubviewAbsolverView::addSubview(View* view)
{
    // Added all the same: no subview may be lost.
    KRU_ASSERT(!m_subviewsSetAside, "Adding a subview while the subviews are set aside");
    View::addSubview(view);
}

void KRRSubviewAbsolverView::addSubview(View* view, WindowOrderingMode place, View* relativeTo)
{
    KRU_ASSERT(!m_subviewsSetAside, "Adding a subview while the subviews are set aside");
    View::addSubview(view, place, relativeTo);
}

QWidget* KRRSubviewAbsolverView::makeWidget(QWidget* parent)
{
    QWidget* own = View::makeWidget(parent);
    m_filter->own = own;
    own->installEventFilter(m_filter.get());
    for (QWidget* child : own->findChildren<QWidget*>())
        p_watchDescendantWidget(child);
    return own;
}

void KRRSubviewAbsolverView::p_watchDescendantWidget(QWidget* widget)
{
    // A GL surface paints itself over the view.
    if (widget->property(GLSurface::drawsItselfProperty).toBool())
        return;
    // Installing twice would filter twice; removing first keeps one installation.
    widget->removeEventFilter(m_filter.get());
    widget->installEventFilter(m_filter.get());
    // Painted over by this view, a descendant must let it show through.
    widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
    widget->setAutoFillBackground(false);
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        p_watchDescendantWidget(child);
}

Rect KRRSubviewAbsolverView::p_rectFromWidgetPixels(const QRect& pixels) const
{
    const QWidget* own = existingWidget();
    const Rect b = bounds();
    if (!own || own->width() == 0 || own->height() == 0)
        return Rect::zero();
    const float unitsX = b.width() / float(own->width());
    const float unitsY = b.height() / float(own->height());
    const float x = b.minX() + float(pixels.left()) * unitsX;
    const float width = float(pixels.width()) * unitsX;
    const float height = float(pixels.height()) * unitsY;
    // Widget pixels run down from the top; an unflipped view's y runs up from the bottom.
    const float y = isFlipped() ? b.minY() + float(pixels.top()) * unitsY
                                : b.minY() + float(own->height() - pixels.top() - pixels.height()) * unitsY;
    return Rect::makeXYWH(x, y, width, height);
}

Rect KRRSubviewAbsolverView::p_takeDescendantDirtyRects()
{
    Rect dirty;
    std::vector<View*> tree;
    for (const Ref<View>& subview : subviews())
        tree.push_back(subview.get());
    for (std::size_t i = 0; i < tree.size(); ++i) {
        View* view = tree[i];
        if (view->needsDisplay()) {
            dirty = unionRect(dirty, intersectionRect(convertRectFromView(view->invalidRect(), view), bounds()));
            view->setNeedsDisplay(false);
        }
        for (const Ref<View>& subview : view->subviews())
            tree.push_back(subview.get());
    }
    return dirty;
}

bool KRRSubviewAbsolverView::p_displayWidgetRect(QWidget* own, QPaintEvent* event)
{
    const Rect area = p_rectFromWidgetPixels(event->rect());
    m_descendantDirtyRect = p_takeDescendantDirtyRects();
    pLayoutIfNeededInRect(area, true);
    m_descendantDirtyRect = Rect::zero();
    m_lastPaintedPixels = event->rect();
    pSetAsideSubviews();
    // The widget's own handling paints through drawRect; the filter has already run, so this
    // does not come back here.
    static_cast<QObject*>(own)->event(event);
    pRestoreSubviews();
    if (containsRect(area, invalidRect()))
        setNeedsDisplay(false);
    return true;
}

void KRRSubviewAbsolverView::p_absolveDescendantPaint(QWidget*, const QRect& area)
{
    // A descendant's paint inside what this view just painted is part of the same pass: the view
    // has drawn that area already. Anywhere else it has to draw it.
    if (m_lastPaintedPixels && m_lastPaintedPixels->contains(area))
        return;
    const Rect inView = p_rectFromWidgetPixels(area);
    if (!inView.isEmpty())
        setNeedsDisplayInRect(inView);
}
