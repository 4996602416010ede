#include "KRCFocusRing.h"

#include "GraphicsContext.h"
#include "ScrollView.h"

#include "Color.h"

void KRCDrawFocusRingAroundScrollView(ScrollView* scrollView)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!scrollView || !context)
        return;
    // The scroll view draws clipped to its bounds, so the ring's three points lie inside them.
    constexpr float ringWidth = 3;
    const Rect b = scrollView->bounds();
    context->saveGState();
    context->setStrokeColor(*Color::calibratedRGB(0.275f, 0.533f, 0.89f, 0.7f));
    context->setLineWidth(ringWidth);
    context->strokeRect(insetRect(b, ringWidth / 2, ringWidth / 2));
    context->restoreGState();
}
