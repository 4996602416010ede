#include "KRCToolbarBackgroundView.h"

#include "Color.h"
#include "GraphicsContext.h"

TV_DEFINE_CLASS(KRCToolbarBackgroundView, View)

Ref<KRCToolbarBackgroundView> KRCToolbarBackgroundView::create(const Rect& frame)
{
    return makeRef<KRCToolbarBackgroundView>(frame);
}

void KRCToolbarBackgroundView::drawRect(const Rect&)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    context->setFillColor(*Color::deviceRGB(1, 1, 1, 0.6f));
    context->fillRect(bounds());
}
