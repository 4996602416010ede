#include "KRCBorderedLayer.h"

#include "GraphicsContext.h"

#include "Color.h"

TV_DEFINE_CLASS(KRCBorderedLayer, Layer)

Ref<KRCBorderedLayer> KRCBorderedLayer::create()
{
    return makeRef<KRCBorderedLayer>();
}

void KRCBorderedLayer::drawInContext(GraphicsContext& context)
{
    context.setStrokeColor(*Color::calibratedWhite(1.0f, 0.25f));
    context.setLineWidth(1.0f);
    context.strokeRect(bounds());
}
