#include "KRCTextViewWithFocusRing.h"

#include "KRCFocusRing.h"

#include "ScrollView.h"
#include "Window.h"

TV_DEFINE_CLASS(KRCTextViewWithFocusRing, TextView)

Ref<KRCTextViewWithFocusRing> KRCTextViewWithFocusRing::create(const Rect& frame)
{
    return makeRef<KRCTextViewWithFocusRing>(frame);
}

KRCTextViewWithFocusRing::KRCTextViewWithFocusRing(const Rect& frame) : TextView(frame)
{
}

bool KRCTextViewWithFocusRing::hasKeyboardFocus() const
{
    Window* w = window();
    return w && w->firstResponder() == this;
}

bool KRCTextViewWithFocusRing::shouldDrawFocus() const
{
    Window* w = window();
    return w && w->isKeyWindow() && hasKeyboardFocus();
}

void KRCTextViewWithFocusRing::setFocusRingNeedsDisplay()
{
    if (ScrollView* scrollView = enclosingScrollView())
        scrollView->setKeyboardFocusRingNeedsDisplayInRect(scrollView->bounds());
}

bool KRCTextViewWithFocusRing::becomeFirstResponder()
{
    if (shouldDrawFocus())
        setFocusRingNeedsDisplay();
    return TextView::becomeFirstResponder();
}

bool KRCTextViewWithFocusRing::resignFirstResponder()
{
    if (shouldDrawFocus())
        setFocusRingNeedsDisplay();
    return TextView::resignFirstResponder();
}

void KRCTextViewWithFocusRing::becomeKeyWindow()
{
    if (hasKeyboardFocus())
        setFocusRingNeedsDisplay();
}

void KRCTextViewWithFocusRing::resignKeyWindow()
{
    if (hasKeyboardFocus())
        setFocusRingNeedsDisplay();
}

void KRCTextViewWithFocusRing::setNeedsDisplay(bool needsDisplay)
{
    if (needsDisplay && shouldDrawFocus())
        setFocusRingNeedsDisplay();
    TextView::setNeedsDisplay(needsDisplay);
}

bool KRCTextViewWithFocusRing::showingFocusRingAroundEnclosingScrollView(ScrollView*)
{
    return shouldDrawFocus();
}

void KRCTextViewWithFocusRing::drawScrollViewFocusRing(ScrollView* scrollView, const Rect&, bool needsFullDisplay)
{
    if (needsFullDisplay && shouldDrawFocus())
        KRCDrawFocusRingAroundScrollView(scrollView);
}
