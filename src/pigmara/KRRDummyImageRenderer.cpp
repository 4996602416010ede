#include "KRRDummyImageRenderer.h"

#include "GraphicsColor.h"
#include "GraphicsContext.h"

#include <algorithm>

TV_DEFINE_CLASS(KRRDummyImageRenderer, KRRImageRenderer)

Ref<KRRDummyImageRenderer> KRRDummyImageRenderer::missingImageRendererWithSize(Size size)
{
    return Ref<KRRDummyImageRenderer>::adopt(new KRRDummyImageRenderer(size, false));
}

Ref<KRRDummyImageRenderer> KRRDummyImageRenderer::brokenImageRendererWithSize(Size size)
{
    return Ref<KRRDummyImageRenderer>::adopt(new KRRDummyImageRenderer(size, true));
}

void KRRDummyImageRenderer::drawInRect(const Rect& rect)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context || rect.isEmpty())
        return;
    Ref<GraphicsColorSpace> grey = GraphicsColorSpace::genericGray();
    context->saveGState();
    context->clipToRect(rect);
    context->setFillColor(*GraphicsColor::make(grey, {0.85f, 1}));
    context->fillRect(rect);
    // A frame one unit wide, or thinner for a tiny placeholder.
    const float line = std::min({1.0f, rect.width() / 4, rect.height() / 4});
    context->setStrokeColor(*GraphicsColor::make(grey, {0.55f, 1}));
    context->setLineWidth(line);
    context->strokeRect(insetRect(rect, line / 2, line / 2));
    if (m_broken) {
        context->strokeLine({rect.minX(), rect.minY()}, {rect.maxX(), rect.maxY()});
        context->strokeLine({rect.minX(), rect.maxY()}, {rect.maxX(), rect.minY()});
    }
    context->restoreGState();
}
