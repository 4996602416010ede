#include "KRRBitmapRenderer.h"

#include "GraphicsContext.h"

TV_DEFINE_CLASS(KRRBitmapRenderer, KRRImageRenderer)

Ref<KRRBitmapRenderer> KRRBitmapRenderer::imageRendererWithImageRef(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    return Ref<KRRBitmapRenderer>::adopt(new KRRBitmapRenderer(image));
}

Size KRRBitmapRenderer::naturalSize() const
{
    return {float(m_image.width()), float(m_image.height())};
}

void KRRBitmapRenderer::drawInRect(const Rect& rect)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    context->saveGState();
    applyDrawingQuality(*context);
    context->drawImage(rect, m_image);
    context->restoreGState();
}
