#include "HUDDivider.h"

#include "Color.h"
#include "GraphicsContext.h"

TV_DEFINE_CLASS(HUDDivider, View)

Ref<HUDDivider> HUDDivider::create(const Rect& frame)
{
    return Ref<HUDDivider>::adopt(new HUDDivider(frame));
}

Rect HUDDivider::lineRectForRect(const Rect& rect)
{
    const float w = rect.size.width;
    const float h = rect.size.height;
    return w > h ? Rect::makeXYWH(rect.origin.x, rect.origin.y, w, 1) : Rect::makeXYWH(rect.origin.x, rect.origin.y, 1, h);
}

void HUDDivider::drawRect(const Rect& dirtyRect)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    context->setFillColor(*Color::deviceWhite(1, 0.5f));
    context->fillRect(lineRectForRect(dirtyRect));
}
