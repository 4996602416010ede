#include "KRCAutosizingScrollView.h"

#include "KRCViewHeightAdditions.h"

#include "Control.h"
#include "Event.h"
#include "StandardLook.h"
#include "TokenField.h"

#include "RunLoop.h"
#include "Timer.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

TV_DEFINE_CLASS(KRCAutosizingScrollView, ScrollView)
TV_DEFINE_CLASS(KRCAutosizingClipView, ClipView)

namespace {

constexpr float kAutosizingBezelExtra = 2.0f;

std::function<double()>& autosizingScrollViewClock()
{
    static std::function<double()> clock;
    return clock;
}

double autosizingScrollViewNow()
{
    const std::function<double()>& clock = autosizingScrollViewClock();
    return clock ? clock() : Event::currentTimestamp();
}

} // namespace

// The clip view.

Ref<KRCAutosizingClipView> KRCAutosizingClipView::create(const Rect& frame)
{
    return makeRef<KRCAutosizingClipView>(frame);
}

void KRCAutosizingClipView::viewFrameChanged(Notification* notification)
{
    if (auto* scrollView = objectCast<KRCAutosizingScrollView>(superview())) {
        scrollView->docViewFrameChanged();
        return;
    }
    ClipView::viewFrameChanged(notification);
}

void KRCSetClipViewAutomagicallyResizes(ScrollView& scrollView, bool resizes)
{
    ClipView* old = scrollView.contentView();
    if (!old || (objectCast<KRCAutosizingClipView>(old) != nullptr) == resizes)
        return;
    Ref<ClipView> keepOld = Ref<ClipView>::retain(old);
    Ref<View> document = Ref<View>::retain(old->documentView());
    Ref<ClipView> made = resizes ? Ref<ClipView>(KRCAutosizingClipView::create(old->frame())) : ClipView::create(old->frame());
    made->setDrawsBackground(old->drawsBackground());
    made->setBackgroundColor(old->backgroundColor());
    made->setCopiesOnScroll(old->copiesOnScroll());
    made->setAutoresizesSubviews(old->autoresizesSubviews());
    made->setAutoresizingMask(old->autoresizingMask());
    old->setDocumentView(nullptr);
    scrollView.setContentView(made.get());
    if (document)
        made->setDocumentView(document.get());
}

// The scroll view.

Ref<KRCAutosizingScrollView> KRCAutosizingScrollView::create(const Rect& frame)
{
    return makeRef<KRCAutosizingScrollView>(frame);
}

KRCAutosizingScrollView::KRCAutosizingScrollView(const Rect& frame)
    : ScrollView(frame)
{
    KRCSetClipViewAutomagicallyResizes(*this, true);
    if (ClipView* clip = contentView())
        clip->setAutoresizesSubviews(true);
    setAutoresizingMask(ViewAutoresizing::WidthSizable | ViewAutoresizing::HeightSizable);
    setHasHorizontalScroller(false);
    setHasVerticalScroller(false);
    setDrawsBackground(false);
}

KRCAutosizingScrollView::~KRCAutosizingScrollView()
{
    if (m_windowResizeTimer)
        m_windowResizeTimer->invalidate();
}

void KRCAutosizingScrollView::setClockForTesting(std::function<double()> clock)
{
    autosizingScrollViewClock() = std::move(clock);
}

Size KRCAutosizingScrollView::frameSizeForContentSize(Size contentSize, bool hasHorizontalScroller, bool hasVerticalScroller,
    BorderType border)
{
    Size size = ScrollView::frameSizeForContentSize(contentSize, hasHorizontalScroller, hasVerticalScroller, border);
    if (border == BorderType::BezelBorder)
        size.height += kAutosizingBezelExtra;
    return size;
}

Size KRCAutosizingScrollView::contentSizeForFrameSize(Size frameSize, bool hasHorizontalScroller, bool hasVerticalScroller,
    BorderType border)
{
    Size size = ScrollView::contentSizeForFrameSize(frameSize, hasHorizontalScroller, hasVerticalScroller, border);
    if (border == BorderType::BezelBorder)
        size.height -= kAutosizingBezelExtra;
    return size;
}

void KRCAutosizingScrollView::setMaxHeight(float height)
{
    m_maxHeight = height;
    docViewFrameChanged();
}

void KRCAutosizingScrollView::setMasterView(View* view)
{
    m_masterView = Ref<View>::retain(view);
}

int KRCAutosizingScrollView::tag() const
{
    auto* control = objectCast<Control>(documentView());
    return control ? control->tag() : -1;
}

void KRCAutosizingScrollView::setTag(int tag)
{
    if (auto* control = objectCast<Control>(documentView()))
        control->setTag(tag);
}

void KRCAutosizingScrollView::tile()
{
    ScrollView::tile();
    ClipView* clip = contentView();
    if (!clip)
        return;
    const bool was = m_resizingContent;
    m_resizingContent = true;
    const Rect f = clip->frame();
    clip->setFrame(Rect::makeXYWH(f.origin.x, f.origin.y + 2.0f + m_contentYShift, f.size.width, f.size.height - 2.0f));
    m_resizingContent = was;
}

void KRCAutosizingScrollView::drawRect(const Rect& dirtyRect)
{
    if (borderType() != BorderType::BezelBorder) {
        ScrollView::drawRect(dirtyRect);
        return;
    }
    auto* control = objectCast<Control>(documentView());
    const bool enabled = !control || control->isEnabled();
    drawStandardLook(bounds(), [enabled](QPainter& painter, const QRect& area) {
        QStyleOptionFrame option;
        option.rect = area;
        option.lineWidth = 1;
        option.state = (enabled ? QStyle::State_Enabled : QStyle::State_None) | QStyle::State_Sunken;
        option.palette = standardLookStyle().standardPalette();
        standardLookStyle().drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter);
    });
}

void KRCAutosizingScrollView::docViewFrameChanged()
{
    View* document = documentView();
    if (m_resizingContent || !document) {
        if (document && contentView())
            reflectScrolledClipView(contentView());
        return;
    }
    Ref<KRCAutosizingScrollView> keep = Ref<KRCAutosizingScrollView>::retain(this);
    const float height = frame().height();
    const float largest =
        contentSizeForFrameSize(Size{frame().width(), m_maxHeight}, hasHorizontalScroller(), hasVerticalScroller(), borderType()).height;
    const Size documentSize = document->frame().size;
    const bool tooTall = documentSize.height > largest;
    const Size target = tooTall ? frame().size : frameSizeForContentSize(documentSize, hasHorizontalScroller(), false, borderType());

    // Shrinking soon after a change waits, so that the window does not jump while the user types.
    if (!tooTall && target.height < height && objectCast<TokenField>(document) && m_windowHeightChanged >= 0
        && m_windowShrinkDelay > 0) {
        if (autosizingScrollViewNow() - m_windowHeightChanged < m_windowShrinkDelay) {
            if (m_windowResizeTimer)
                m_windowResizeTimer->invalidate();
            WeakRef<KRCAutosizingScrollView> weak(this);
            m_windowResizeTimer = Timer::create(m_windowShrinkDelay, false, [weak](Timer&) {
                if (Ref<KRCAutosizingScrollView> view = weak.lock())
                    view->windowResizeTimerFired();
            });
            RunLoop::current().addTimer(m_windowResizeTimer, RunLoopMode::Default);
            return;
        }
    }

    m_resizingContent = true;
    if (tooTall) {
        if (!hasVerticalScroller()) {
            setHasVerticalScroller(true);
            setFrameSize(Size{target.width, m_maxHeight});
            if (m_resizesWindow && m_maxHeight - height != 0)
                changeWindowHeightBy(m_maxHeight - height);
        }
        const float clipWidth = contentView() ? contentView()->frame().width() : documentSize.width;
        document->setFrameSize(Size{clipWidth, document->frame().height()});
        tile();
    } else {
        if (hasVerticalScroller())
            setHasVerticalScroller(false);
        if (target.height != frame().height()) {
            setFrameSize(Size{frame().width(), target.height});
            if (m_resizesWindow && target.height - height != 0)
                changeWindowHeightBy(target.height - height);
        }
    }
    m_resizingContent = false;
}

void KRCAutosizingScrollView::changeWindowHeightBy(float delta)
{
    KRCChangeViewHeight(*this, delta, m_masterView.get());
    m_windowHeightChanged = autosizingScrollViewNow();
}

void KRCAutosizingScrollView::windowResizeTimerFired()
{
    if (m_windowResizeTimer)
        m_windowResizeTimer->invalidate();
    m_windowResizeTimer = nullptr;
    docViewFrameChanged();
}
