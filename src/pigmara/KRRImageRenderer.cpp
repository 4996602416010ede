#include "KRRImageRenderer.h"

#include "KRRImageRendererOwner.h"

#include "GraphicsContext.h"

TV_DEFINE_CLASS(KRRImageRenderer, Object)

void KRRImageRenderer::drawTileInContext(GraphicsContext& context)
{
    CurrentGraphicsContextScope scope(&context, false);
    drawInRect(Rect::make(Point::zero(), naturalSize()));
}

void KRRImageRenderer::applyDrawingQuality(GraphicsContext& context) const
{
    context.setInterpolationQuality(m_dynamicallyTransforming ? InterpolationQuality::Low : InterpolationQuality::High);
    if (m_owner)
        context.setShouldAntialias(m_owner->shouldAntialias());
}
