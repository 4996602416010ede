#include "KRCDisclosableView.h"

#include "Exception.h"
#include "Window.h"

TV_DEFINE_CLASS(KRCDisclosableView, View)

namespace {

bool krcDisclosableShowSubviewsWhileResizing = true;

using ViewAutoresizing::HeightSizable;
using ViewAutoresizing::MaxYMargin; // the flexible top margin, y growing upwards
using ViewAutoresizing::MinYMargin; // the flexible bottom margin

unsigned krcPinnedToTop(unsigned mask)
{
    return (mask | MinYMargin) & ~(HeightSizable | MaxYMargin);
}

unsigned krcPinnedToBottom(unsigned mask)
{
    return (mask | MaxYMargin) & ~(HeightSizable | MinYMargin);
}

} // namespace

Ref<KRCDisclosableView> KRCDisclosableView::create(const Rect& frame)
{
    return makeRef<KRCDisclosableView>(frame);
}

KRCDisclosableView::KRCDisclosableView(const Rect& frame) : View(frame), m_originalHeight(frame.size.height)
{
}

KRCDisclosableView::~KRCDisclosableView() = default;

bool KRCDisclosableView::showsSubviewsWhileResizing()
{
    return krcDisclosableShowSubviewsWhileResizing;
}

void KRCDisclosableView::setIsShown(bool shown)
{
    if (shown)
        show(nullptr);
    else
        hide(nullptr);
}

void KRCDisclosableView::toggleDisclosure(Object*)
{
    setIsShown(!isShown());
}

void KRCDisclosableView::setMasterView(View* view)
{
    m_masterView = Ref<View>::retain(view);
}

void KRCDisclosableView::setAccessoryViewAndSubView(View* accessoryView, View* accessorySubView)
{
    m_accessoryView = WeakRef<View>(accessoryView);
    m_accessorySubView = WeakRef<View>(accessorySubView);
    krcDisclosableShowSubviewsWhileResizing = false;
}

void KRCDisclosableView::hide(Object*)
{
    if (!m_isShown)
        return;
    Ref<View> keep = Ref<View>::retain(this);
    // Take the view's subviews out of the keyboard loop, remembering where it entered and left.
    View* next = nextKeyView();
    if (next && next->isDescendantOf(this)) {
        m_originalNextKeyView = WeakRef<View>(next);
        View* last = next;
        while (last->nextKeyView() && last->nextKeyView()->isDescendantOf(this) && last->nextKeyView() != next)
            last = last->nextKeyView();
        m_lastChildKeyView = WeakRef<View>(last);
        View* after = last->nextKeyView();
        setNextKeyView(after == this ? nullptr : after);
        last->setNextKeyView(nullptr);
    } else {
        m_originalNextKeyView = WeakRef<View>();
    }
    m_sizeBeforeHidden = frame().size;
    if (krcDisclosableShowSubviewsWhileResizing) {
        changeWindowHeightBy(m_hiddenHeight - m_originalHeight);
        removeSubviews();
    } else {
        removeSubviews();
        changeWindowHeightBy(m_hiddenHeight - m_originalHeight);
    }
    resizeAccessoryView();
    setNeedsDisplay(true);
    m_isShown = false;
}

void KRCDisclosableView::show(Object*)
{
    if (m_isShown)
        return;
    Ref<View> keep = Ref<View>::retain(this);
    if (krcDisclosableShowSubviewsWhileResizing) {
        restoreSubviews();
        const Size current = frame().size;
        setFrameSize(Size::make(current.width, m_originalHeight));
        resizeSubviewsWithOldSize(m_sizeBeforeHidden);
        setFrameSize(current);
        changeWindowHeightBy(m_originalHeight - m_hiddenHeight);
    } else {
        changeWindowHeightBy(m_originalHeight - m_hiddenHeight);
        restoreSubviews();
        resizeSubviewsWithOldSize(m_sizeBeforeHidden);
    }
    if (View* first = m_originalNextKeyView.lock().get()) {
        if (View* last = m_lastChildKeyView.lock().get())
            last->setNextKeyView(nextKeyView());
        setNextKeyView(first);
    }
    resizeAccessoryView();
    setNeedsDisplay(true);
    m_isShown = true;
}

void KRCDisclosableView::removeSubviews()
{
    if (m_hiddenSubviews)
        raiseException(ExceptionName::InternalInconsistency,
            QStringLiteral("-[KRCDisclosableView removeSubviews]: should have no hidden subviews yet"));
    m_hiddenSubviews = subviews();
    for (auto it = m_hiddenSubviews->rbegin(); it != m_hiddenSubviews->rend(); ++it)
        (*it)->removeFromSuperview();
}

void KRCDisclosableView::restoreSubviews()
{
    if (!m_hiddenSubviews)
        raiseException(ExceptionName::InternalInconsistency,
            QStringLiteral("-[KRCDisclosableView restoreSubviews]: hiddenSubviews array is nil"));
    const std::vector<Ref<View>> views = std::move(*m_hiddenSubviews);
    m_hiddenSubviews.reset();
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        addSubview(it->get());
}

void KRCDisclosableView::restoreAutoresizeMasks(const std::vector<unsigned>& masks, const std::vector<View*>& views)
{
    for (std::size_t i = 0; i < masks.size() && i < views.size(); ++i)
        views[i]->setAutoresizingMask(masks[i]);
}

void KRCDisclosableView::resizeAccessoryView()
{
    View* accessory = m_accessoryView.lock().get();
    View* accessorySub = m_accessorySubView.lock().get();
    if (!accessory || !accessorySub)
        return;
    float change = m_originalHeight - m_hiddenHeight;
    if (m_isShown)
        change = -change;
    const Size size = accessory->frame().size;
    accessory->setFrameSize(Size::make(size.width, size.height + change));
    const Point origin = accessorySub->frame().origin;
    accessorySub->setFrameOrigin(Point::make(origin.x, origin.y + change));
    // Lay the accessory view out anew in its superview, as a panel does when it is set again.
    if (View* holder = accessory->superview()) {
        Ref<View> keepAccessory = Ref<View>::retain(accessory);
        accessory->removeFromSuperview();
        holder->addSubview(accessory);
    }
}

void KRCDisclosableView::changeWindowHeightBy(float delta)
{
    const Rect own = frame();
    const float top = own.origin.y + own.size.height;
    Window* host = window();
    View* container = m_masterView ? m_masterView.get() : (host ? host->contentView() : nullptr);

    std::vector<View*> siblings;
    std::vector<unsigned> siblingMasks;
    if (container) {
        for (const Ref<View>& sibling : container->subviews()) {
            siblings.push_back(sibling.get());
            const unsigned mask = sibling->autoresizingMask();
            siblingMasks.push_back(mask);
            if (sibling.get() == this)
                sibling->setAutoresizingMask((mask | HeightSizable) & ~(MinYMargin | MaxYMargin));
            else if (sibling->frame().origin.y + sibling->frame().size.height < top)
                sibling->setAutoresizingMask(krcPinnedToBottom(mask));
            else
                sibling->setAutoresizingMask(krcPinnedToTop(mask));
        }
    }
    std::vector<View*> children;
    std::vector<unsigned> childMasks;
    for (const Ref<View>& child : subviews()) {
        children.push_back(child.get());
        childMasks.push_back(child->autoresizingMask());
        child->setAutoresizingMask(krcPinnedToTop(child->autoresizingMask()));
    }

    if (m_masterView) {
        const Rect f = m_masterView->frame();
        m_masterView->setFrame(Rect::makeXYWH(f.origin.x, f.origin.y - delta, f.size.width, f.size.height + delta));
    } else if (host) {
        Ref<Window> keepWindow = Ref<Window>::retain(host);
        const Rect f = host->frame();
        const Rect grown = Rect::makeXYWH(f.origin.x, f.origin.y - delta, f.size.width, f.size.height + delta);
        // The size limits move first, so that the new frame is not held to the old ones.
        const Size minimum = host->minSize();
        const Size maximum = host->maxSize();
        host->setMinSize(Size::make(minimum.width, minimum.height + delta));
        if (maximum.height > 0)
            host->setMaxSize(Size::make(maximum.width, maximum.height + delta));
        if (host->isVisible())
            host->setFrame(grown, true, true);
        else
            host->setFrame(grown, false, false);
    }

    restoreAutoresizeMasks(siblingMasks, siblings);
    restoreAutoresizeMasks(childMasks, children);
}
