#include "KRCFocusMatrix.h"

#include "KRCFocusRing.h"

#include "ScrollView.h"
#include "Window.h"

TV_DEFINE_CLASS(KRCFocusMatrix, Matrix)

Ref<KRCFocusMatrix> KRCFocusMatrix::create(const Rect& frame, MatrixMode mode, Cell* prototype, int rows, int columns)
{
    return makeRef<KRCFocusMatrix>(frame, mode, prototype, rows, columns);
}

KRCFocusMatrix::KRCFocusMatrix(const Rect& frame, MatrixMode mode, Cell* prototype, int rows, int columns)
    : Matrix(frame, mode, prototype, rows, columns)
{
}

bool KRCFocusMatrix::shouldDrawFocus() const
{
    Window* w = window();
    return w && w->firstResponder() == this && w->isKeyWindow();
}

bool KRCFocusMatrix::showingFocusRingAroundEnclosingScrollView(ScrollView*)
{
    return shouldDrawFocus();
}

void KRCFocusMatrix::drawScrollViewFocusRing(ScrollView* scrollView, const Rect&, bool needsFullDisplay)
{
    if (needsFullDisplay && shouldDrawFocus())
        KRCDrawFocusRingAroundScrollView(scrollView);
}

void KRCFocusMatrix::setNeedsDisplayForFirstResponderChange()
{
    Window* w = window();
    ScrollView* scrollView = enclosingScrollView();
    if (w && w->isKeyWindow() && scrollView)
        scrollView->setKeyboardFocusRingNeedsDisplayInRect(scrollView->bounds());
}

void KRCFocusMatrix::windowChangedKeyState()
{
    Matrix::windowChangedKeyState();
    if (Window* w = window(); w && w->firstResponder() == this)
        setNeedsDisplayForFirstResponderChange();
}

bool KRCFocusMatrix::becomeFirstResponder()
{
    const bool accepts = acceptsFirstResponder();
    if (accepts)
        setNeedsDisplayForFirstResponderChange();
    return accepts;
}

bool KRCFocusMatrix::resignFirstResponder()
{
    setNeedsDisplayForFirstResponderChange();
    return true;
}
