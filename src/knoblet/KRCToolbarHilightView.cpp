#include "KRCToolbarHilightView.h"

#include "Color.h"
#include "GraphicsContext.h"

TV_DEFINE_CLASS(KRCToolbarHilightView, View)

Ref<KRCToolbarHilightView> KRCToolbarHilightView::create(const Rect& frame)
{
    return makeRef<KRCToolbarHilightView>(frame);
}

void KRCToolbarHilightView::drawRect(const Rect&)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    const Rect area = bounds();
    context->setFillColor(*Color::deviceRGB(0.1f, 0.1f, 0.1f, 0.1f));
    context->fillRect(area);
    context->setLineWidth(1.0f);
    context->setStrokeColor(*Color::deviceRGB(0, 0, 0, 0.3f));
    context->strokeLine(Point::make(area.minX(), area.minY()), Point::make(area.minX(), area.maxY()));
    context->strokeLine(Point::make(area.maxX(), area.minY()), Point::make(area.maxX(), area.maxY()));
}
