#include "KRCInsetView.h"

#include "NotificationCenter.h"

TV_DEFINE_CLASS(KRCInsetView, View)

Ref<KRCInsetView> KRCInsetView::create(const Rect& frame)
{
    return makeRef<KRCInsetView>(frame);
}

KRCInsetView::KRCInsetView(const Rect& frame) : View(frame)
{
}

KRCInsetView::~KRCInsetView() = default;

void KRCInsetView::setContentViewMargins(Size margins)
{
    m_offsets = margins;
    sizeToFit();
}

void KRCInsetView::setFlipped(bool flipped)
{
    m_flipped = flipped;
    sizeToFit();
}

void KRCInsetView::sizeToFit()
{
    // Placing the content changes its frame, which calls back here.
    if (!m_contentView || m_sizing)
        return;
    m_sizing = true;
    const Size size = superview() ? superview()->convertSizeFromView(m_contentView->frame().size, this)
                                  : m_contentView->frame().size;
    m_contentView->setFrameOrigin(Point{m_offsets.width, m_offsets.height});
    setFrameSize(Size{2 * m_offsets.width + size.width, 2 * m_offsets.height + size.height});
    if (superview())
        superview()->setNeedsDisplay(true);
    m_sizing = false;
}

void KRCInsetView::didAddSubview(View* subview)
{
    View::didAddSubview(subview);
    if (!subview)
        return;
    m_contentView = subview;
    subview->setPostsFrameChangedNotifications(true);
    WeakRef<KRCInsetView> weak(this);
    m_contentFrameToken = NotificationCenter::defaultCenter().addObserver(
        ViewNotification::FrameDidChange, subview, [weak](Notification&) {
            if (Ref<KRCInsetView> view = weak.lock())
                view->sizeToFit();
        });
}

void KRCInsetView::willRemoveSubview(View* subview)
{
    if (subview == m_contentView) {
        m_contentFrameToken.reset();
        m_contentView = nullptr;
    }
    View::willRemoveSubview(subview);
}

bool KRCInsetView::showingFocusRingAroundEnclosingScrollView(ScrollView* scrollView)
{
    return m_contentView && m_contentView->showingFocusRingAroundEnclosingScrollView(scrollView);
}

void KRCInsetView::drawScrollViewFocusRing(ScrollView* scrollView, const Rect& clipRect, bool needsFullDisplay)
{
    if (m_contentView)
        m_contentView->drawScrollViewFocusRing(scrollView, clipRect, needsFullDisplay);
}
