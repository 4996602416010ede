#include "KRCAutosizingTokenField.h"

#include "GraphicsContext.h"
#include "ScrollView.h"
#include "Window.h"

#include "Color.h"
#include "NotificationCenter.h"

TV_DEFINE_CLASS(KRCAutosizingTokenField, TokenField)

Ref<KRCAutosizingTokenField> KRCAutosizingTokenField::create(const Rect& frame)
{
    return makeRef<KRCAutosizingTokenField>(frame);
}

bool KRCAutosizingTokenField::cellWraps() const
{
    return cell() && cell()->wraps();
}

void KRCAutosizingTokenField::setFrameSize(Size size)
{
    if (m_minimumHeight > 0 && size.height < m_minimumHeight)
        size.height = m_minimumHeight;
    TokenField::setFrameSize(size);
}

void KRCAutosizingTokenField::adjustWidthBy(float dw)
{
    if (currentEditor() || !cell())
        return;
    m_recalculateCellSize = false;
    const Rect box = bounds();
    const Size needed = cell()->cellSizeForBounds(Rect::makeXYWH(box.minX(), box.minY(), box.width() + dw, 10000.0f));
    setFrameSize(Size{box.width() + dw, needed.height});
}

void KRCAutosizingTokenField::sizeToFit()
{
    if (cellWraps()) {
        adjustWidthBy(0);
        return;
    }
    TokenField::sizeToFit();
}

void KRCAutosizingTokenField::setObjectValue(Object* value)
{
    TokenField::setObjectValue(value);
    sizeToFit();
}

void KRCAutosizingTokenField::resizeWithOldSuperviewSize(Size oldSize)
{
    View* parent = superview();
    if (!cellWraps() || !parent) {
        TokenField::resizeWithOldSuperviewSize(oldSize);
        return;
    }
    const float change = parent->frame().width() - oldSize.width;
    if (change != 0)
        m_recalculateCellSize = true;
    if (!m_recalculateCellSize) {
        TokenField::resizeWithOldSuperviewSize(oldSize);
        return;
    }
    adjustWidthBy(change);
}

bool KRCAutosizingTokenField::showingFocusRingAroundEnclosingScrollView(ScrollView*)
{
    Window* host = window();
    if (!currentEditor() || !host || !host->isKeyWindow() || !cell())
        return false;
    // Text fields show an exterior ring by default.
    return cell()->focusRingType() != FocusRingType::None;
}

void KRCAutosizingTokenField::drawScrollViewFocusRing(ScrollView* scrollView, const Rect&, bool needsFullDisplay)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!needsFullDisplay || !scrollView || !context)
        return;
    context->saveGState();
    context->setStrokeColor(*Color::calibratedRGB(0.47f, 0.65f, 0.92f, 0.9f));
    context->setLineWidth(3);
    context->strokeRect(insetRect(scrollView->bounds(), 1.5f, 1.5f));
    context->restoreGState();
}

void KRCAutosizingTokenField::viewDidMoveToWindow()
{
    TokenField::viewDidMoveToWindow();
    Window* host = window();
    if (!host)
        return;
    // Key and main changes redraw the ring around the scroll view.
    WeakRef<KRCAutosizingTokenField> weak(this);
    auto redraw = [weak](Notification&) {
        Ref<KRCAutosizingTokenField> field = weak.lock();
        if (!field)
            return;
        if (ScrollView* scrollView = field->enclosingScrollView())
            scrollView->setKeyboardFocusRingNeedsDisplayInRect(scrollView->bounds());
    };
    NotificationCenter& center = NotificationCenter::defaultCenter();
    for (const QString* name : {&WindowNotification::DidResignMain, &WindowNotification::DidBecomeMain,
                                &WindowNotification::DidResignKey, &WindowNotification::DidBecomeKey})
        m_windowTokens.push_back(center.addObserver(*name, host, redraw));
}
